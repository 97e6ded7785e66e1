// The built program in the GIF mode, started as a user starts it: a row of moving pictures
// that loses one picture per interval as the X server shows it, and stands still with one
// picture left at the end.
#include "eventually.h"
#include "gifwriter.h"
#include "settingsfile.h"
#include "x11util.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

QColor screenPixel(int x, int y) {
    const QImage img = QGuiApplication::primaryScreen()->grabWindow(0, x, y, 1, 1).toImage();
    return img.isNull() ? QColor() : img.pixelColor(0, 0);
}

// The colours seen at a point over a stretch of time.
QSet<QRgb> coloursSeen(int x, int y, int ms) {
    QSet<QRgb> seen;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        seen.insert(screenPixel(x, y).rgb());
        QTest::qWait(40);
    }
    return seen;
}

class GifProcess : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QProcess pendra;

    void write(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    ~GifProcess() override {
        if (pendra.state() != QProcess::NotRunning) {
            pendra.kill();
            pendra.waitForFinished();
        }
    }
};

TEST_F(GifProcess, TheRowLosesAPicturePerIntervalAndStandsStillAtTheEnd) {
    constexpr int W = 30, H = 20, Left = 200, Top = 150;
    write(QStringLiteral("pictures.gif"), SolidColorGif(W, H, {Qt::red, Qt::blue}, 150));
    // 8 s in intervals of 2 s: four pictures, one going at 2, 4 and 6 s.
    write(QStringLiteral("js.ini"),
          "[SYSTEM]\r\nStartMode=3\r\nleft3=200\r\ntop3=150\r\n[Gif]\r\ngifFile=pictures.gif\r\n"
          "Interval=2\r\n[Hotkey]\r\nstart=F9\r\nPri=\r\nNext=\r\n[Group]\r\nTime1=00:08\r\n");
    pendra.setWorkingDirectory(dir.path());
    pendra.setProcessChannelMode(QProcess::ForwardedChannels);
    pendra.start(QStringLiteral(PENDRA_BINARY), {});
    ASSERT_TRUE(pendra.waitForStarted());
    const unsigned long window = x11::waitForWindow(pendra.processId());
    ASSERT_NE(window, 0u);
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
    ASSERT_TRUE(Eventually([&] {
        return x11::windowSize(window) == QSize(4 * W, H) &&
               screenPixel(Left + 4 * W - 5, Top + 5).rgb() == red;
    }));
    // Still until the start.
    EXPECT_EQ(coloursSeen(Left + 5, Top + 5, 500), QSet<QRgb>{red});

    // The hotkeys are registered a second after start-up, later on a busy machine: the key
    // is pressed until the pictures move (a press while running does nothing here).
    bool moving = false;
    for (int i = 0; i < 10 && !moving; ++i) {
        x11::xdotool({QStringLiteral("key"), QStringLiteral("F9")});
        moving = Eventually([&] { return screenPixel(Left + 5, Top + 5).rgb() == blue; }, 1500);
    }
    ASSERT_TRUE(moving);
    for (int pictures : {3, 2, 1}) {
        SCOPED_TRACE(pictures);
        EXPECT_TRUE(
            Eventually([&] { return x11::windowSize(window) == QSize(pictures * W, H); }, 4000));
    }
    // At 8 s the run stops: the one picture left stands still, and the window stays.
    QSet<QRgb> last;
    EXPECT_TRUE(
        Eventually([&] { return (last = coloursSeen(Left + 5, Top + 5, 600)).size() == 1; }, 6000));
    EXPECT_TRUE(last.contains(red) || last.contains(blue));
    EXPECT_EQ(x11::windowSize(window), QSize(W, H));
    EXPECT_EQ(pendra.state(), QProcess::Running);

    x11::requestClose(window);
    ASSERT_TRUE(pendra.waitForFinished(10000));
    EXPECT_EQ(pendra.exitCode(), 0);
    SettingsFile f(dir.filePath(QStringLiteral("js.ini")));
    EXPECT_EQ(f.ReadInteger(QStringLiteral("System"), QStringLiteral("LEFT3"), -1), Left);
    EXPECT_EQ(f.ReadInteger(QStringLiteral("System"), QStringLiteral("TOP3"), -1), Top);
}

} // namespace
