// The animated picture: what the blocks of a GIF file say (complete or cut off, the frame
// delays), loading and its refusals, the animation switched on and off, pictures of one
// file sharing their frames, and what the X server shows of it.
#include "animatedpicture.h"
#include "eventually.h"
#include "gifoutline.h"
#include "gifwriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

const QColor Red(255, 0, 0), Green(0, 255, 0), Blue(0, 0, 255);

// Three solid frames of 100 ms; loops as the options say.
QByteArray threeColours(int w = 16, int h = 12, GifOptions options = {}) {
    return SolidColorGif(w, h, {Red, Green, Blue}, 100, options);
}

TEST(GifOutline, TellsWholeFilesFromCutOnes) {
    const QByteArray gif = threeColours();
    // Each frame: graphic control (8 bytes), image descriptor (10), LZW data.
    const qsizetype frameBytes = (gif.size() - 13 - 768 - 19 - 1) / 3;
    const qsizetype firstFrame = 13 + 768 + 19;
    struct Case {
        const char* name;
        QByteArray bytes;
        bool isGif;
        bool complete;
        int frames;
    };
    const Case cases[] = {
        {"whole", gif, true, true, 3},
        {"without its trailer", gif.chopped(1), true, true, 3},
        {"cut between two frames", gif.left(firstFrame + frameBytes), true, true, 1},
        {"cut inside the second frame's pixels", gif.left(firstFrame + frameBytes + 100), true,
         false, 1},
        {"cut inside the first frame's descriptor", gif.left(firstFrame + 12), true, false, 0},
        {"cut inside the colour table", gif.left(400), true, false, 0},
        {"a stray byte where a block begins", gif.chopped(1) + "\x55", true, false, 3},
        {"only the signature", gif.left(6), false, false, 0},
        {"not a GIF", QByteArray("\x89PNG\r\n\x1a\n0000000000000000"), false, false, 0},
        {"empty", QByteArray(), false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GifOutline o = OutlineGif(c.bytes);
        EXPECT_EQ(o.isGif, c.isGif);
        EXPECT_EQ(o.complete, c.complete);
        EXPECT_EQ(o.frames(), c.frames);
        if (c.isGif) {
            EXPECT_EQ(o.width, 16);
            EXPECT_EQ(o.height, 12);
        }
    }
}

TEST(GifOutline, FrameDelaysAndHowLongTheyAreShown) {
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Red);
    const GifOutline o = OutlineGif(WriteGif({{image, 0}, {image, 10}, {image, 20}, {image, 750}}));
    EXPECT_EQ(o.delaysMs, (QList<int>{0, 10, 20, 750}));
    // No delay and the shortest one are shown as web browsers show them.
    const std::pair<int, int> shown[] = {{0, 100}, {10, 100}, {20, 20}, {100, 100}, {750, 750}};
    for (const auto& [file, played] : shown)
        EXPECT_EQ(PlayedFrameDelay(file), played) << file;
}

class PictureTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // The frames a picture shows over a stretch of real time, in the order seen.
    static QList<int> framesSeen(const AnimatedPicture& p, int ms) {
        QList<int> seen{p.currentFrame()};
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QTest::qWait(10);
            if (p.currentFrame() != seen.last()) seen << p.currentFrame();
        }
        return seen;
    }
};

TEST_F(PictureTest, LoadsAndSizesItselfToThePicture) {
    AnimatedPicture p;
    EXPECT_FALSE(p.isLoaded());
    QString error;
    ASSERT_TRUE(p.load(write(QStringLiteral("a.gif"), threeColours(30, 20)), &error))
        << error.toStdString();
    EXPECT_EQ(p.size(), QSize(30, 20));
    EXPECT_EQ(p.sizeHint(), QSize(30, 20));
    EXPECT_EQ(p.frameCount(), 3);
    EXPECT_EQ(p.currentFrame(), 0);
    EXPECT_FALSE(p.isAnimated()); // off when made
    p.setTag(7);
    EXPECT_EQ(p.tag(), 7);

    // A still picture of another kind is shown too.
    QImage png(9, 5, QImage::Format_RGB32);
    png.fill(Blue);
    const QString pngPath = dir.filePath(QStringLiteral("still.png"));
    ASSERT_TRUE(png.save(pngPath));
    ASSERT_TRUE(p.load(pngPath));
    EXPECT_EQ(p.size(), QSize(9, 5));
    EXPECT_EQ(p.frameCount(), 1);
}

TEST_F(PictureTest, FilesThatCannotBeShownAreRefusedInChinese) {
    const QByteArray gif = threeColours();
    const QString fifo = dir.filePath(QStringLiteral("fifo.gif"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.gif")));
    const QString huge = write(QStringLiteral("huge.gif"), gif);
    ASSERT_TRUE(QFile::resize(huge, MaxAnimationFileBytes + 1)); // sparse: no real bytes
    // A screen of 60000 × 60000 pixels claimed in the header.
    QByteArray giant = gif;
    giant[6] = char(0x60);
    giant[7] = char(0xEA);
    giant[8] = char(0x60);
    giant[9] = char(0xEA);
    struct Case {
        const char* name;
        QString path;
        const char* says;
    };
    const Case cases[] = {
        {"missing", dir.filePath(QStringLiteral("none.gif")), "不存在"},
        {"a FIFO, which must not block", fifo, "不是普通文件"},
        {"a folder", dir.filePath(QStringLiteral("folder.gif")), "不是普通文件"},
        {"beyond the size limit", huge, "无法打开"},
        {"text", write(QStringLiteral("text.gif"), "just some words\n"), "格式不受支持"},
        {"empty", write(QStringLiteral("empty.gif"), ""), "无法读取"},
        {"cut off inside the second frame",
         write(QStringLiteral("cut.gif"), gif.left(gif.size() / 2)), "不完整"},
        {"cut off inside the first frame", write(QStringLiteral("cut1.gif"), gif.left(1000)),
         "不完整"},
        {"a header claiming gigapixels", write(QStringLiteral("giant.gif"), giant), "太大"},
    };
    AnimatedPicture p;
    ASSERT_TRUE(p.load(write(QStringLiteral("good.gif"), threeColours(30, 20))));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(p.load(c.path, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << error.toStdString();
        EXPECT_TRUE(error.contains(c.path)) << error.toStdString();
        // The picture keeps what it showed.
        EXPECT_TRUE(p.isLoaded());
        EXPECT_EQ(p.size(), QSize(30, 20));
    }
}

TEST_F(PictureTest, PlaysInALoopWhileOnAndStandsStillWhileOff) {
    struct Case {
        const char* name;
        GifOptions options;
    };
    // Qt plays a file without a loop count only once; the picture goes on all the same.
    const Case cases[] = {{"loops for ever", {0}}, {"no loop count", {-1}}, {"loops once", {1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimatedPicture p;
        ASSERT_TRUE(p.load(
            write(QStringLiteral("loop.gif"), SolidColorGif(8, 8, {Red, Green}, 40, c.options))));
        EXPECT_EQ(framesSeen(p, 150), QList<int>{0}) << "off when made";
        p.setAnimated(true);
        const QList<int> on = framesSeen(p, 700);
        EXPECT_GE(on.size(), 6) << "several rounds of two frames";
        for (qsizetype i = 1; i < on.size(); ++i)
            EXPECT_NE(on[i], on[i - 1]);
        p.setAnimated(false);
        const int still = p.currentFrame();
        EXPECT_EQ(framesSeen(p, 200), QList<int>{still});
    }
}

// A file whose frames have no delay is not redrawn as fast as the machine can.
TEST_F(PictureTest, FramesWithoutDelayAreShownForATenthOfASecond) {
    AnimatedPicture p;
    ASSERT_TRUE(p.load(write(QStringLiteral("fast.gif"), SolidColorGif(8, 8, {Red, Green}, 0))));
    p.setAnimated(true);
    const QList<int> seen = framesSeen(p, 1000);
    EXPECT_GE(seen.size(), 3);
    EXPECT_LE(seen.size(), 30);
}

TEST_F(PictureTest, PicturesOfOneFileShareTheirFramesButNotTheirStillness) {
    const QString path = write(QStringLiteral("shared.gif"), SolidColorGif(8, 8, {Red, Green}, 40));
    AnimatedPicture a, b, c;
    ASSERT_TRUE(a.load(path));
    ASSERT_TRUE(b.load(path));
    EXPECT_TRUE(a.sharesFramesWith(b));
    // Only what is animated moves; the still one keeps its frame while the others play.
    a.setAnimated(true);
    const int bFrame = b.currentFrame();
    EXPECT_GE(framesSeen(a, 400).size(), 4);
    EXPECT_EQ(b.currentFrame(), bFrame);
    // The shared timer stops with the last animated picture, and goes on for the others.
    b.setAnimated(true);
    a.setAnimated(false);
    EXPECT_GE(framesSeen(b, 400).size(), 4);

    // The same name with new contents is read anew, for new pictures only.
    QTest::qWait(20); // a different modification time
    write(QStringLiteral("shared.gif"), threeColours(20, 10));
    ASSERT_TRUE(c.load(path));
    EXPECT_FALSE(c.sharesFramesWith(a));
    EXPECT_EQ(c.size(), QSize(20, 10));
    EXPECT_EQ(a.size(), QSize(8, 8));
}

// On the X server: transparent pixels show the parent's colour; a running animation
// changes what the screen shows, a still one does not.
TEST_F(PictureTest, TheScreenShowsTheFramesOverTheParentsBackground) {
    // Frame 1: a red square with a transparent left half; frame 2: all blue.
    QImage first(40, 40, QImage::Format_ARGB32);
    first.fill(Red);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 20; ++x)
            first.setPixelColor(x, y, Qt::transparent);
    QImage second(40, 40, QImage::Format_ARGB32);
    second.fill(Blue);
    const QString path = write(QStringLiteral("half.gif"), WriteGif({{first, 300}, {second, 300}}));

    QWidget parent(nullptr, Qt::FramelessWindowHint);
    parent.setAutoFillBackground(true);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, Green);
    parent.setPalette(pal);
    parent.setGeometry(100, 100, 60, 60);
    auto* p = new AnimatedPicture(&parent);
    ASSERT_TRUE(p->load(path));
    p->move(10, 10);
    parent.show();
    const auto at = [](int x, int y) {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, x, y, 1, 1)
            .toImage()
            .pixelColor(0, 0);
    };
    ASSERT_TRUE(Eventually([&] { return at(135, 130) == Red; }));
    EXPECT_EQ(at(115, 130), Green) << "the transparent half";
    EXPECT_EQ(at(105, 105), Green) << "beside the picture";
    QTest::qWait(700);
    EXPECT_EQ(at(135, 130), Red) << "still while off";

    p->setAnimated(true);
    ASSERT_TRUE(Eventually([&] { return at(135, 130) == Blue; }, 2000));
    EXPECT_EQ(at(115, 130), Blue);
    // Back to the first frame: what the blue frame covered is the parent's colour again.
    ASSERT_TRUE(Eventually([&] { return at(135, 130) == Red; }, 2000));
    EXPECT_EQ(at(115, 130), Green);
}

} // namespace
