/*
 * Turns a list of frames into the bytes of an animated GIF89a file. WriteGif converts every frame
 * to ARGB32 and builds one palette shared by all frames with paletteOf. It then writes the header,
 * a 256-entry global colour table, an optional looping extension, and for each frame a graphic
 * control block, an image descriptor and LZW data from lzwData, followed by the trailer.
 * Palette::of maps each pixel to an index, and index 255 is kept for transparency. SolidColorGif
 * builds plain-coloured frames and passes them to WriteGif.
 */
#include "gifwriter.h"

#include <QHash>

#include <algorithm>

namespace {

// Writes the low 16 bits of v, low byte first as GIF requires; higher bits are dropped.
void put16(QByteArray& out, int v) {
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

// LZW at a fixed width of 9 bits: a clear code before the table would grow to 10 bits,
// so every pixel is a code of its own. Larger than a real encoder's output, but plain.
QByteArray lzwData(const QByteArray& indices) {
    // With a minimum code size of 8, the clear code is 2^8 and the end code follows it.
    constexpr int Clear = 256, End = 257, Width = 9;
    constexpr int CodesPerClear = 250; // the decoder's table reaches 511 after 253
    QByteArray bytes;
    quint32 bits = 0;
    int count = 0;
    // Packs codes least significant bit first. Clear (256) leaves byte 0x00 with one bit pending;
    // a following code 5 makes bits 0b1011, giving byte 0x0B.
    auto putCode = [&](int code) {
        bits |= quint32(code) << count;
        count += Width;
        while (count >= 8) {
            bytes.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    int sinceClear = CodesPerClear;
    for (char c : indices) {
        if (sinceClear == CodesPerClear) {
            putCode(Clear);
            sinceClear = 0;
        }
        // The cast turns a possibly signed char into 0..255.
        putCode(quint8(c));
        ++sinceClear;
    }
    putCode(End);
    // Flushes the last partial byte, with its unused high bits zero.
    if (count > 0) bytes.append(char(bits & 0xFF));

    QByteArray out;
    out.append(char(8)); // the minimum code size
    // Data goes out in sub-blocks of at most 255 bytes, each preceded by its length, and a
    // zero-length block ends them.
    for (qsizetype i = 0; i < bytes.size(); i += 255) {
        const QByteArray block = bytes.mid(i, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append(char(0));
    return out;
}

constexpr int Transparent = 255;

// colors is the table written to the file; index maps each opaque colour to its position there,
// unless cube is set.
struct Palette {
    QList<QRgb> colors;
    bool cube = false;
    QHash<QRgb, int> index;

    int of(QRgb c) const {
        // Pixels with alpha below 128 take the transparent index, whatever their colour.
        if (qAlpha(c) < 128) return Transparent;
        if (!cube) return index.value(c | 0xFF000000);
        // Rounds 0..255 to one of six levels: 200 gives 1127 / 255 = 4, which is 204 in the cube.
        // The highest index is 215, so it never collides with 255.
        auto level = [](int v) { return (v * 5 + 127) / 255; };
        return level(qRed(c)) * 36 + level(qGreen(c)) * 6 + level(qBlue(c));
    }
};

// Collects distinct colours in the order first seen, with alpha forced opaque so they match the
// lookup in of(). The scanlines must already be ARGB32.
Palette paletteOf(const QList<QImage>& images) {
    Palette p;
    for (const QImage& image : images) {
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = row[x] | 0xFF000000;
                if (qAlpha(row[x]) < 128 || p.index.contains(c)) continue;
                // A new colour after 255 stored ones switches the palette to the 6×6×6 cube and
                // stops the scan, leaving index 255 free.
                if (p.colors.size() == Transparent) {
                    p.cube = true;
                    p.colors.clear();
                    for (int i = 0; i < 216; ++i)
                        p.colors << qRgb(i / 36 * 51, i / 6 % 6 * 51, i % 6 * 51);
                    return p;
                }
                p.index.insert(c, int(p.colors.size()));
                p.colors << c;
            }
        }
    }
    return p;
}

} // namespace

QByteArray WriteGif(const QList<GifFrame>& frames, const GifOptions& options) {
    // With no frames, the result is an empty array rather than a file.
    if (frames.isEmpty()) return {};
    QList<QImage> images;
    for (const GifFrame& f : frames)
        images << f.image.convertToFormat(QImage::Format_ARGB32);
    // Frame 0 sets the picture size for every frame.
    const int w = images.first().width(), h = images.first().height();
    const Palette palette = paletteOf(images);

    QByteArray out("GIF89a");
    put16(out, w);
    put16(out, h);
    // 0xF7 sets the table flag, a colour resolution of 8 bits and a size field of 7, meaning
    // 2^(7+1) entries.
    out.append(char(0xF7)); // a global table of 256 colours
    out.append(char(0));    // background colour index
    out.append(char(0));    // no aspect ratio
    for (int i = 0; i < 256; ++i) {
        // Table entries beyond the palette are filled with black.
        const QRgb c = i < palette.colors.size() ? palette.colors[i] : qRgb(0, 0, 0);
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    if (options.loops >= 0) {
        // Application extension: introducer, label, the 11-byte identifier, then a 3-byte
        // sub-block with id 1. The loop count and a terminator follow, 16 bytes before the count.
        out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
        put16(out, options.loops);
        out.append(char(0));
    }
    for (int n = 0; n < frames.size(); ++n) {
        const QImage& image = images[n];
        // Graphic control: the frame is replaced by the background before the next one, and
        // index 255 is transparent.
        out.append("\x21\xF9\x04", 3);
        // Disposal method 2 in bits 2–4 plus the transparency flag in bit 0 gives 9.
        out.append(char((2 << 2) | 1));
        // Hundredths of a second: 125 ms becomes 12, and a negative delay becomes 0.
        put16(out, std::max(0, frames[n].delayMs / 10));
        out.append(char(Transparent));
        out.append(char(0));
        // Image descriptor at 0,0 covering the whole picture; the zero flags byte means no local
        // table and no interlacing.
        out.append(char(0x2C));
        put16(out, 0);
        put16(out, 0);
        put16(out, w);
        put16(out, h);
        out.append(char(0));
        QByteArray indices;
        indices.reserve(qsizetype(w) * h);
        // A frame smaller than the first is padded with the transparent index, and a larger one is
        // cropped.
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < w; ++x)
                indices.append(char(x < image.width() && y < image.height() ? palette.of(row[x])
                                                                            : Transparent));
        }
        out.append(lzwData(indices));
    }
    // 0x3B ends the file.
    out.append(char(0x3B));
    return out;
}

QByteArray SolidColorGif(int w, int h, const QList<QColor>& colors, int delayMs,
                         const GifOptions& options) {
    QList<GifFrame> frames;
    for (const QColor& c : colors) {
        // ARGB32 keeps the colour's alpha, so a colour with alpha below 128 gives a fully
        // transparent frame.
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(c);
        frames.append({image, delayMs});
    }
    return WriteGif(frames, options);
}
