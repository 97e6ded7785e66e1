// The GIF mode: the pictures a stage gets from js.ini, the refusals of a wrong file or
// interval, the hiding from the end of the row with its sound, the end of the stage, the
// run commands and their animations, the hint, and what the X server shows of it.
#include "animatedpicture.h"
#include "appfixture.h"
#include "gifmode.h"
#include "gifwriter.h"
#include "tfrm_setsys.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTest>

namespace {

// Every expected window size below is a multiple of these.
constexpr int W = 24, H = 16; // the test picture

class GifModeTest : public AppFixture {
protected:
    GifMode& gif() { return mode<GifMode>(); }
    // Writes a two-frame red-then-blue picture into the fixture's directory.
    void writeGif(const QString& name = QStringLiteral("gif.gif"), int w = W, int h = H) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(SolidColorGif(w, h, {Qt::red, Qt::blue}, 50));
    }
    void startWith(const QByteArray& text) {
        // StartMode=3 comes first, so every case starts in the GIF mode.
        writeIni("[SYSTEM]\r\nStartMode=3\r\n" + text);
        start();
    }
    void restartWith(const QByteArray& text) {
        // The old window is dropped and the sounds cleared, so each case sees only its own
        // pictures and cues.
        frm.reset();
        sound.played.clear();
        startWith(text);
    }
    int pictures() { return int(gif().Pictures.size()); }
    // The tags of the pictures shown, in the order of the row.
    QList<int> shown() {
        QList<int> tags;
        for (AnimatedPicture* p : gif().Pictures)
            if (!p->isHidden()) tags << p->tag();
        return tags;
    }
    QList<bool> animated() {
        QList<bool> on;
        for (AnimatedPicture* p : gif().Pictures)
            on << p->isAnimated();
        return on;
    }
    // The seconds at which a picture was hidden, from now until the run stops or limit.
    QList<int> hidings(int limit) {
        // Moves the clock one second at a time and records each second at which the count of shown
        // pictures fell. For example, 5:00 at the default 60 s gives 60, 120, 180, 240.
        QList<int> at;
        qsizetype visible = shown().size();
        for (int t = 1; t <= limit && running(); ++t) {
            seconds(1);
            if (shown().size() < visible) at << t;
            visible = shown().size();
        }
        return at;
    }
    int savedInt(const char* key) {
        // -1 means the key was not saved.
        return SettingsFile(dir.filePath(QStringLiteral("js.ini")))
            .ReadInteger(QStringLiteral("System"), QString::fromLatin1(key), -1);
    }
};

// The count is the whole intervals plus one for any remainder. 5:10 is 310 s: 5 intervals of 60 s
// plus 10 s left gives 6. 15 s at 7 s gives 2 plus 1 left, so 3.
TEST_F(GifModeTest, AStageGetsOnePicturePerInterval) {
    writeGif();
    struct Case {
        const char* name;
        QByteArray ini;
        int count;
        QSize window;
    };
    const Case cases[] = {
        {"5:00 of 60 s", ini({"[Group]", "Time1=05:00"}), 5, {5 * W, H}},
        {"5:10: the remainder gets a picture too", ini({"[Group]", "Time1=05:10"}), 6, {6 * W, H}},
        {"a column", ini({"[Gif]", "H=0", "[Group]", "Time1=03:00"}), 3, {W, 3 * H}},
        {"intervals of 7 s", ini({"[Gif]", "Interval=7", "[Group]", "Time1=00:15"}), 3, {3 * W, H}},
        {"exactly 50", ini({"[Group]", "Time1=50:00"}), 50, {50 * W, H}},
        {"no name is gif.gif, as an OK in the settings stores it",
         ini({"[Gif]", "GIfFile=", "[Group]", "Time1=02:00"}),
         2,
         {2 * W, H}},
        {"no time: no pictures, a window that can still be found",
         ini({"[Group]", "Time1=00:00"}),
         0,
         {50, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartWith(c.ini);
        ASSERT_EQ(pictures(), c.count);
        EXPECT_EQ(gif().GifCount, c.count);
        // A [Gif] H=0 makes Horizontal false, and the pictures stack downwards.
        const bool row = gif().Horizontal;
        for (int i = 1; i <= c.count; ++i) {
            AnimatedPicture* p = gif().Pictures[i - 1];
            EXPECT_EQ(p->objectName(), QStringLiteral("gif%1").arg(i));
            EXPECT_EQ(p->tag(), i);
            EXPECT_EQ(p->parentWidget(), frm.get());
            EXPECT_EQ(p->size(), QSize(W, H));
            EXPECT_EQ(p->pos(), row ? QPoint((i - 1) * W, 0) : QPoint(0, (i - 1) * H));
            EXPECT_FALSE(p->isAnimated());
            EXPECT_TRUE(p->isVisible());
        }
        // All pictures of one stage come from the same file, so they share one decoder.
        if (c.count > 1) EXPECT_TRUE(gif().Pictures[0]->sharesFramesWith(*gif().Pictures[1]));
        EXPECT_EQ(frm->size(), c.window);
        EXPECT_EQ(state().AutoClose, false);
    }
}

// Each bad setting must leave no pictures, a 50×50 window and exactly one message box.
TEST_F(GifModeTest, WhatCannotBeShownIsSaidOnceTheWindowIsUp) {
    struct Case {
        const char* name;
        QByteArray ini;
        QByteArray file; // written as gif.gif, unless empty
        const char* message;
    };
    const QByteArray gif = SolidColorGif(W, H, {Qt::red, Qt::blue}, 50);
    const Case cases[] = {
        {"no such file", ini({"[Gif]", "gifFile=none.gif", "[Group]", "Time1=05:00"}), gif,
         "Gif文件无效，请重新选择！"},
        {"no file named, and no gif.gif", ini({"[Gif]", "gifFile=", "[Group]", "Time1=05:00"}),
         QByteArray(), "Gif文件无效，请重新选择！"},
        {"51 intervals", ini({"[Group]", "Time1=50:01"}), gif, "总时间/间隔不能大于50!"},
        {"an interval of 0, which cuts nothing",
         ini({"[Gif]", "Interval=0", "[Group]", "Time1=05:00"}), gif,
         "间隔必须至少为1秒，请重新设置！"},
        {"a negative interval", ini({"[Gif]", "Interval=-5", "[Group]", "Time1=05:00"}), gif,
         "间隔必须至少为1秒，请重新设置！"},
        {"a file cut off", ini({"[Group]", "Time1=05:00"}), gif.left(gif.size() / 2), "不完整"},
        {"not a picture", ini({"[Group]", "Time1=05:00"}), "GIF? no.", "格式不受支持"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file first makes the cases that write none truly have no gif.gif.
        QFile::remove(dir.filePath(QStringLiteral("gif.gif")));
        if (!c.file.isNull()) {
            QFile f(dir.filePath(QStringLiteral("gif.gif")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.file);
        }
        MessageBoxCatcher box;
        restartWith(c.ini);
        EXPECT_EQ(pictures(), 0);
        EXPECT_EQ(frm->size(), QSize(50, 50));
        // After the first box, 300 ms more give a duplicate box time to appear.
        ASSERT_TRUE(Eventually([&] { return box.seen > 0; }));
        QTest::qWait(300);
        EXPECT_EQ(box.seen, 1);
        EXPECT_EQ(box.title, QStringLiteral("Pendra"));
        // The last two substrings are texts PictureAnimation::open builds for a cut-off GIF and
        // for an unreadable format.
        EXPECT_TRUE(box.text.contains(QString::fromUtf8(c.message))) << box.text.toStdString();

        // A run without pictures counts all the same, and no interval is divided by.
        click(menu().N_start);
        // The run counts 65 s even without pictures.
        seconds(65);
        EXPECT_TRUE(running());
        EXPECT_EQ(state().ElapsedSec, 65);
    }
}

// Stage A is 2:00 at 30 s, which gives 4 pictures. B is 0:50, which gives 2, and C is 1:30, which
// gives 3.
TEST_F(GifModeTest, EveryStageChangeBuildsThePicturesAgain) {
    writeGif();
    startWith(ini({"[Gif]", "Interval=30", "[Group]", "Name1=A", "Time1=02:00", "Name2=B",
                   "Time2=00:50", "Name3=C", "Time3=01:30"}));
    ASSERT_EQ(pictures(), 4);
    AnimatedPicture* old = gif().Pictures[0];
    QPointer<AnimatedPicture> watch(old);
    click(menu().n_next);
    // The QPointer going null shows that the old pictures were deleted, not only hidden.
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(pictures(), 2);
    EXPECT_EQ(frm->size(), QSize(2 * W, H));
    click(menu().StageItems[2]);
    EXPECT_EQ(pictures(), 3);

    // A wrong file at a stage change: one box, and the pictures of the last set-up stay.
    QFile::remove(dir.filePath(QStringLiteral("gif.gif")));
    {
        MessageBoxCatcher box;
        // Going back to stage B with the file gone shows one box and keeps stage C's three
        // pictures.
        click(menu().N_pri);
        EXPECT_EQ(box.seen, 1);
        EXPECT_EQ(box.text, QStringLiteral("Gif文件无效，请重新选择！"));
    }
    EXPECT_EQ(pictures(), 3);
    EXPECT_EQ(frm->size(), QSize(3 * W, H));

    // After the settings command (its dialog cancelled): stage 1 with the settings as they
    // are now, read once: the stage set-up builds the pictures, and no second box comes.
    writeGif(QStringLiteral("other.gif"), 10, 30);
    SettingsFile& f = frm->Settings();
    f.WriteString(QStringLiteral("Gif"), QStringLiteral("GIfFile"), QStringLiteral("other.gif"));
    f.WriteString(QStringLiteral("Gif"), QStringLiteral("H"), QStringLiteral("0"));
    f.WriteString(QStringLiteral("Gif"), QStringLiteral("Interval"), QStringLiteral("40"));
    f.WriteString(QStringLiteral("Gif"), QStringLiteral("AutoClose"), QStringLiteral("1"));
    MessageBoxCatcher none;
    settingsCancelled();
    EXPECT_EQ(pictures(), 3);
    EXPECT_EQ(frm->size(), QSize(10, 90));
    EXPECT_TRUE(state().AutoClose);
    QTest::qWait(100);
    EXPECT_EQ(none.seen, 0);
}

// The dialog shows no file where js.ini names none, and OK stores that.
TEST_F(GifModeTest, AnOkInTheSettingsKeepsThePicturesOfTheDefaultFile) {
    writeGif();
    startWith(ini({"[Group]", "Time1=03:00"}));
    ASSERT_EQ(pictures(), 3);
    MessageBoxCatcher box;
    // click(N_set) blocks inside the modal dialog, so a repeating timer presses OK from inside
    // that event loop.
    QTimer ok;
    ok.setInterval(10);
    QObject::connect(&ok, &QTimer::timeout, [] {
        if (auto* d = qobject_cast<Tfrm_setsys*>(QApplication::activeModalWidget()))
            d->btnok->click();
    });
    ok.start();
    click(menu().N_set);
    // An empty name is stored, not gif.gif, and the default file still gives 3 pictures.
    EXPECT_EQ(frm->Settings().ReadString(QStringLiteral("Gif"), QStringLiteral("gifFile"),
                                         QStringLiteral("<none>")),
              QString());
    EXPECT_EQ(pictures(), 3);
    EXPECT_EQ(frm->size(), QSize(3 * W, H));
    QTest::qWait(100);
    EXPECT_EQ(box.seen, 0);
}

TEST_F(GifModeTest, PicturesGoFromTheEndOfTheRowOneEachInterval) {
    writeGif();
    struct Case {
        const char* name;
        QByteArray ini;
        QList<int> hidden; // seconds at which a picture went
        int end;           // second at which the run stopped
        QList<int> left;
    };
    const Case cases[] = {
        {"5:00 of 60 s",
         ini({"[Gif]", "SoundFile=tick.wav", "[Group]", "Time1=05:00"}),
         {60, 120, 180, 240},
         300,
         {1}},
        {"5:10: the last interval is the shorter one",
         ini({"[Gif]", "SoundFile=tick.wav", "[Group]", "Time1=05:10"}),
         {60, 120, 180, 240, 300},
         310,
         {1}},
        {"a column",
         ini({"[Gif]", "SoundFile=tick.wav", "H=0", "Interval=10", "[Group]", "Time1=00:30"}),
         {10, 20},
         30,
         {1}},
        {"one interval: nothing goes",
         ini({"[Gif]", "SoundFile=tick.wav", "Interval=90", "[Group]", "Time1=01:00"}),
         {},
         60,
         {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The alarm and over sounds are set for every case, but no Alarm1 is set, so only the over
        // cue plays at the end.
        restartWith(ini({"Sound_Alarm=alarm.wav", "Sound_Over=over.wav"}) + c.ini);
        click(menu().N_start);
        EXPECT_TRUE(running());
        // Running 5 s past the end shows that nothing more is hidden after the stop.
        EXPECT_EQ(hidings(c.end + 5), c.hidden);
        EXPECT_FALSE(running());
        EXPECT_EQ(state().ElapsedSec, c.end);
        EXPECT_EQ(shown(), c.left);
        // At the end every picture stands still, hidden ones included.
        EXPECT_EQ(animated(), QList<bool>(pictures(), false));
        // A hiding sound per picture, and the over cue; no alarm was set.
        QStringList cues(c.hidden.size(), QStringLiteral("tick.wav"));
        cues << QStringLiteral("over.wav");
        EXPECT_EQ(sound.played, cues);
        EXPECT_EQ(frm->size(), QSize(W, H));
        EXPECT_TRUE(menu().N_start->isEnabled());
        EXPECT_FALSE(menu().N_stop->isEnabled());
        EXPECT_TRUE(menu().n_next->isEnabled());
    }
}

TEST_F(GifModeTest, TheRowShrinksFromItsEndAndTheHintFollowsTheRun) {
    writeGif();
    startWith(ini({"Sound_Start=start.wav", "Sound_Alarm=alarm.wav", "standard=标准:", "[Gif]",
                   "SoundFile=tick.wav", "[Group]", "Time1=03:00", "Alarm1=02:10"}));
    click(menu().N_start);
    EXPECT_EQ(sound.played, QStringList{"start.wav"});
    EXPECT_EQ(animated(), QList<bool>(3, true));
    EXPECT_FALSE(menu().N_start->isEnabled());
    // At 59 s nothing is hidden yet, and 3:00 minus 0:59 leaves 2:01.
    seconds(59);
    EXPECT_EQ(frm->toolTip(), QStringLiteral("标准: 3:00\r\nAlarm Time: 2:10\r\nElapse: 0:59\r\n"
                                             "Remain: 2:01"));
    seconds(1);
    EXPECT_EQ(shown(), (QList<int>{1, 2}));
    EXPECT_EQ(frm->size(), QSize(2 * W, H));
    // The tick that hides a picture leaves the hint as it was.
    EXPECT_TRUE(frm->toolTip().endsWith(QStringLiteral("Remain: 2:01")));
    seconds(70);
    // 70 s more reach 130 s, which is 2:10: the second hiding at 120 s comes before the alarm at
    // 130 s.
    EXPECT_EQ(sound.played, QStringList({"start.wav", "tick.wav", "tick.wav", "alarm.wav"}));
    EXPECT_EQ(shown(), QList<int>{1});
    EXPECT_EQ(frm->size(), QSize(W, H));
}

TEST_F(GifModeTest, TheIntervalSoundAloneGetsThePlayerReadyAtTheStart) {
    writeGif();
    startWith(ini({"[Group]", "Time1=01:00"}));
    click(menu().N_start);
    // Without any sound set, the start does not prepare the player.
    EXPECT_EQ(sound.prepared, 0); // a run without sounds never loads the media back end
    click(menu().N_stop);
    frm->Settings().WriteString(QStringLiteral("Gif"), QStringLiteral("SoundFile"),
                                QStringLiteral("tick.wav"));
    click(menu().N_start);
    EXPECT_EQ(sound.prepared, 1);
}

TEST_F(GifModeTest, PauseKeepsPictureOneMovingAndAStartShowsEveryPictureAgain) {
    writeGif();
    startWith(ini({"[Group]", "Time1=04:00"}));
    click(menu().N_start);
    // Hidings at 60 s and 120 s leave pictures 1 and 2.
    seconds(125);
    EXPECT_EQ(shown(), (QList<int>{1, 2}));

    click(menu().N_pause);
    EXPECT_FALSE(running());
    // Only the first picture moves during a pause.
    EXPECT_EQ(animated(), (QList<bool>{true, false, false, false}));
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("暂停"));
    // Ten seconds of wall time pass during the pause, but the elapsed count stays at 125.
    clock.advanceMs(10000); // the wall clock goes on; the count does not
    EXPECT_EQ(state().ElapsedSec, 125);
    click(menu().N_pause);
    EXPECT_TRUE(running());
    // Resuming turns every picture back on, hidden ones included.
    EXPECT_EQ(animated(), QList<bool>(4, true));
    EXPECT_TRUE(menu().N_start->isEnabled()); // a start now begins the stage again
    seconds(1);
    EXPECT_EQ(state().ElapsedSec, 126);

    // Stop: all still, the hidden ones stay hidden.
    click(menu().N_stop);
    EXPECT_FALSE(running());
    EXPECT_EQ(animated(), QList<bool>(4, false));
    EXPECT_EQ(shown(), (QList<int>{1, 2}));
    EXPECT_EQ(frm->size(), QSize(2 * W, H));
    // Start: every picture back and moving, the count from zero.
    click(menu().N_start);
    EXPECT_EQ(shown(), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(animated(), QList<bool>(4, true));
    EXPECT_EQ(frm->size(), QSize(4 * W, H));
    EXPECT_EQ(state().ElapsedSec, 0);
    seconds(60);
    EXPECT_EQ(shown(), (QList<int>{1, 2, 3}));
}

// AutoClose closes the window when the run ends, and the saved position is the dragged one, not
// the position read from js.ini.
TEST_F(GifModeTest, WithAutoCloseTheProgramEndsWhereTheWindowWas) {
    writeGif();
    startWith(ini({"left3=200", "top3=150", "Sound_Over=over.wav", "[Gif]", "AutoClose=1",
                   "Interval=10", "[Group]", "Time1=00:30"}));
    EXPECT_EQ(frm->pos(), QPoint(200, 150));
    frm->move(230, 170); // dragged meanwhile
    click(menu().N_start);
    // Three intervals of 10 s end the run at 30 s, not at 29 s.
    seconds(29);
    EXPECT_FALSE(frm->IsClosed());
    seconds(1);
    EXPECT_TRUE(frm->IsClosed());
    EXPECT_FALSE(running());
    EXPECT_EQ(animated(), QList<bool>(3, false));
    EXPECT_EQ(sound.played, QStringList{"over.wav"});
    EXPECT_EQ(savedInt("LEFT3"), 230);
    EXPECT_EQ(savedInt("TOP3"), 170);
}

TEST_F(GifModeTest, APictureDragsTheWindowWithTheLeftOrMiddleButton) {
    writeGif();
    startWith(ini({"[Group]", "Time1=03:00"}));
    ASSERT_TRUE(Eventually([this] { return frm->isVisible(); }));
    AnimatedPicture* second = gif().Pictures[1];
    // A left or middle press drags the window; a right press must leave it where it was.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::MiddleButton, Qt::RightButton}) {
        SCOPED_TRACE(int(button));
        frm->move(100, 100);
        QTest::mousePress(second, button, {}, QPoint(5, 5));
        QTest::mouseMove(second, QPoint(35, 25));
        QTest::mouseRelease(second, button, {}, QPoint(35, 25));
        // The popup menu is hidden after each button, so the next press starts with no menu open.
        menu().PMenu->hide();
        EXPECT_EQ(frm->pos() != QPoint(100, 100), button != Qt::RightButton);
    }
}

// The screen at a point.
QColor screenAt(int x, int y) {
    // Window 0 grabs from the whole screen, so this reads what the X server shows at that point.
    return QGuiApplication::primaryScreen()->grabWindow(0, x, y, 1, 1).toImage().pixelColor(0, 0);
}

TEST_F(GifModeTest, OnTheScreenTheRowMovesAndShrinks) {
    // Transparent corners show the window's sky blue.
    QImage red(W, H, QImage::Format_ARGB32), blue(W, H, QImage::Format_ARGB32);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    // Only the top-left pixel of each frame is transparent, so each picture shows one sky-blue
    // corner.
    red.setPixelColor(0, 0, Qt::transparent);
    blue.setPixelColor(0, 0, Qt::transparent);
    QFile f(dir.filePath(QStringLiteral("gif.gif")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(WriteGif({{red, 200}, {blue, 200}}));
    f.close();
    startWith(ini({"left3=100", "top3=80", "[Gif]", "Interval=10", "[Group]", "Time1=00:30"}));
    const QColor sky(0xA6, 0xCA, 0xF0);
    // Still and red before the start, with a corner of the window's colour, once the
    // window has fully appeared.
    ASSERT_TRUE(Eventually([&] {
        // The point W right of the window's left edge is picture 2's transparent corner, which
        // must show the window's colour.
        return screenAt(100 + 2 * W + W / 2, 88) == QColor(Qt::red) && screenAt(100 + W, 80) == sky;
    }));
    QTest::qWait(500);
    EXPECT_EQ(screenAt(100 + W / 2, 88), QColor(Qt::red));

    click(menu().N_start);
    // With frames of 200, both colours must appear within 2 s each once the run starts.
    EXPECT_TRUE(Eventually([&] { return screenAt(100 + W / 2, 88) == QColor(Qt::blue); }, 2000));
    EXPECT_TRUE(Eventually([&] { return screenAt(100 + W / 2, 88) == QColor(Qt::red); }, 2000));
    // The third picture goes, and with it the window's third part.
    seconds(10);
    // After 10 s the third picture is hidden, so its spot shows something other than the picture
    // or the window.
    EXPECT_TRUE(Eventually([&] {
        const QColor c = screenAt(100 + 2 * W + W / 2, 88);
        return c != QColor(Qt::red) && c != QColor(Qt::blue) && c != sky;
    }));
    EXPECT_EQ(frm->size(), QSize(2 * W, H));

    // Paused: the first picture goes on changing colour, the second stands still.
    click(menu().N_pause);
    // 25 samples 40 ms apart cover about a second, long enough for picture 1 to show both colours.
    QSet<QRgb> first, second;
    for (int i = 0; i < 25; ++i) {
        first.insert(screenAt(100 + W / 2, 88).rgb());
        second.insert(screenAt(100 + W + W / 2, 88).rgb());
        QTest::qWait(40);
    }
    EXPECT_EQ(first.size(), 2);
    EXPECT_EQ(second.size(), 1);
}

} // namespace
