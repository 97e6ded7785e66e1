// Writes a sample animated GIF:
//   make_gif OUT.gif hourglass [SIZE]   a small turning hourglass on a transparent ground
//   make_gif OUT.gif pulse [SIZE]       a disc whose colour goes round the colour wheel
// SIZE is the side in pixels (default 48). For the documentation's pictures and the
// benchmarks; Qt itself cannot write GIF files.
#include "gifwriter.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>

namespace {

// Starts with alpha 0 everywhere, so every pixel left unpainted becomes the writer's transparent
// index.
QImage canvas(int side) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// An hourglass whose sand runs down over the first frames, then turns over.
QList<GifFrame> hourglass(int side) {
    QList<GifFrame> frames;
    // Ten frames of running sand, then four frames turning through 45°, 90°, 135° and 180°.
    constexpr int Running = 10, Turning = 4;
    const double s = side;
    for (int n = 0; n < Running + Turning; ++n) {
        QImage image = canvas(side);
        QPainter p(&image);
        // Rotating between two translations turns the drawing about the picture's centre rather
        // than its corner.
        p.translate(s / 2, s / 2);
        if (n >= Running) p.rotate(180.0 * (n - Running + 1) / Turning);
        p.translate(-s / 2, -s / 2);
        // The sand's progress runs from 0 to 1 over the running frames (n = 9 gives 1), and it
        // stays at 1 while turning.
        const double frame = std::min(1.0, double(n) / (Running - 1));
        QPainterPath glass;
        // Two triangles meeting at the waist, half-way down, with a neck 0.08 s wide.
        glass.moveTo(0.22 * s, 0.12 * s);
        glass.lineTo(0.78 * s, 0.12 * s);
        glass.lineTo(0.54 * s, 0.5 * s);
        glass.lineTo(0.78 * s, 0.88 * s);
        glass.lineTo(0.22 * s, 0.88 * s);
        glass.lineTo(0.46 * s, 0.5 * s);
        glass.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(235, 245, 255));
        p.drawPath(glass);
        // Clipping keeps the rectangles of sand inside the glass.
        p.setClipPath(glass);
        const QColor sand(232, 170, 40);
        if (n < Running) {
            // The upper surface falls from 0.12 s to 0.5 s, so the upper bulb is full at n = 0 and
            // empty at n = 9.
            const double top = 0.12 * s + frame * 0.38 * s;
            p.fillRect(QRectF(0, top, s, 0.5 * s - top), sand);
            // The pile rises from 0.88 s (empty) to 0.58 s when progress reaches 1.
            const double pile = 0.88 * s - frame * 0.3 * s;
            p.fillRect(QRectF(0, pile, s, 0.88 * s - pile), sand);
            // The falling stream is drawn on every running frame but the last, once the top is
            // empty.
            if (n < Running - 1) p.fillRect(QRectF(0.48 * s, 0.5 * s, 0.04 * s, 0.38 * s), sand);
        } else {
            // During the turn, the full lower pile is drawn in rotated coordinates, so it swings
            // upward with the glass.
            p.fillRect(QRectF(0, 0.58 * s, s, 0.3 * s), sand);
        }
        p.setClipping(false);
        p.setBrush(Qt::NoBrush);
        // The outline width scales with the size but never drops below 1; at 48 pixels it is 2.
        p.setPen(QPen(QColor(90, 60, 30), std::max(1.0, s / 24)));
        p.drawPath(glass);
        p.setPen(QPen(QColor(120, 70, 30), std::max(2.0, s / 12), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0.16 * s, 0.1 * s), QPointF(0.84 * s, 0.1 * s));
        p.drawLine(QPointF(0.16 * s, 0.9 * s), QPointF(0.84 * s, 0.9 * s));
        p.end();
        // The empty glass holds for 400 ms, turning frames last 60 ms and the others 120 ms.
        frames.append({image, n == Running - 1 ? 400 : n >= Running ? 60 : 120});
    }
    return frames;
}

QList<GifFrame> pulse(int side) {
    QList<GifFrame> frames;
    // Twelve frames step the hue by 30° and take the radius once round a sine.
    constexpr int Count = 12;
    for (int n = 0; n < Count; ++n) {
        QImage image = canvas(side);
        QPainter p(&image);
        // Without antialiasing, each pixel is either the disc's colour or transparent, so the
        // twelve frames add twelve colours and the palette stays exact.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromHsv(n * 360 / Count, 200, 230));
        // At side 48 the radius ranges from 7.2 (n = 9) to 21.6 (n = 3).
        const double r = side * (0.3 + 0.15 * std::sin(n * 2 * M_PI / Count));
        p.drawEllipse(QPointF(side / 2.0, side / 2.0), r, r);
        p.end();
        frames.append({image, 100});
    }
    return frames;
}

} // namespace

int main(int argc, char** argv) {
    // Nothing is shown: no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The output path and kind are required and the size is optional; usage errors exit with 2.
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: make_gif OUT.gif hourglass|pulse [SIZE]\n");
        return 2;
    }
    const QString kind = QString::fromLocal8Bit(argv[2]);
    // A size that is not a number reads as 0, so the range check below rejects it.
    const int side = argc == 4 ? QString::fromLocal8Bit(argv[3]).toInt() : 48;
    if (side < 8 || side > 1024 ||
        (kind != QLatin1String("hourglass") && kind != QLatin1String("pulse"))) {
        std::fprintf(stderr, "make_gif: unknown kind or size\n");
        return 2;
    }
    // The default options give a loop count of 0, so the picture loops for ever.
    const QByteArray gif = WriteGif(kind == QLatin1String("pulse") ? pulse(side) : hourglass(side));
    QFile out(QString::fromLocal8Bit(argv[1]));
    // A short write counts as a failure, just as a file that cannot be opened does.
    if (!out.open(QIODevice::WriteOnly) || out.write(gif) != gif.size()) {
        std::fprintf(stderr, "make_gif: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
