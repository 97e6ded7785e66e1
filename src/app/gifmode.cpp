#include "gifmode.h"

#include "animatedpicture.h"
#include "livehint.h"
#include "modehost.h"
#include "runmenu.h"
#include "runstate.h"
#include "settingkeys.h"
#include "timelabels.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

GifMode::GifMode(ModeHost& host)
    : DisplayMode(host),
      Timer_gif(this, QStringLiteral("Timer_gif"), 1000, host.Clock(), host.State().LastTick,
                [this](bool newSecond) { Timer_gifTimer(newSecond); }),
      S(host.State()) {}

GifMode::~GifMode() = default;

void GifMode::SetupStage() {
    SetupGifMode();
}

void GifMode::SetupGifMode() {
    const SettingsFile& f = Host().Settings();
    QString name = ReadText(f, Key::GIfFile);
    // The settings dialog shows no name where js.ini has none and stores what it shows: an
    // empty name is the default one, or an OK would lose the pictures.
    if (name.trimmed().isEmpty()) name = Key::GIfFile.defaultText();
    // A relative name is taken from the folder of js.ini.
    const QString path = QDir(S.WorkDir).absoluteFilePath(name);
    if (!QFileInfo::exists(path)) {
        // Pictures of an earlier set-up stay as they are.
        showProblem(QStringLiteral("Gif文件无效，请重新选择！"));
        return;
    }
    S.AutoClose = ReadFlag(f, Key::GifAutoClose);
    freePictures();
    Horizontal = ReadFlag(f, Key::GifH);
    GifInterval = ReadInt(f, Key::GifInterval);
    GifCount = 0;
    if (GifInterval < 1) {
        // The time cannot be cut into intervals of no length.
        showProblem(QStringLiteral("间隔必须至少为1秒，请重新设置！"));
        return;
    }
    const qint64 t = qint64(S.StdMin) * 60 + S.StdSec;
    const qint64 count = t / GifInterval + (t % GifInterval != 0 ? 1 : 0);
    if (count > MaxPictures) {
        showProblem(QStringLiteral("总时间/间隔不能大于50!"));
        return;
    }
    GifCount = int(count);
    for (int i = 1; i <= GifCount; ++i) {
        auto* picture = new AnimatedPicture(Host().Window());
        picture->setObjectName(QStringLiteral("gif%1").arg(i));
        picture->setTag(i);
        QString error;
        if (!picture->load(path, &error)) {
            // The same file for every picture: the rest could not be shown either.
            delete picture;
            GifCount = int(Pictures.size());
            showProblem(error);
            return;
        }
        if (Horizontal)
            picture->move((i - 1) * picture->width(), 0);
        else
            picture->move(0, (i - 1) * picture->height());
        picture->show();
        Pictures.append(picture);
    }
    fitWindow();
}

// From the last to the first, as they were made.
void GifMode::freePictures() {
    while (!Pictures.isEmpty())
        delete Pictures.takeLast();
}

void GifMode::setAnimations(bool on, int keepTag) {
    for (AnimatedPicture* p : std::as_const(Pictures))
        p->setAnimated(on || p->tag() == keepTag);
}

// The window closely encloses the pictures it shows; without one it keeps a size that can
// still be seen, dragged and right-clicked.
void GifMode::fitWindow() {
    for (const AnimatedPicture* p : std::as_const(Pictures)) {
        if (!p->isHidden()) {
            Host().FitWindow(0);
            return;
        }
    }
    Host().Window()->resize(EmptySide, EmptySide);
}

void GifMode::showProblem(const QString& text) {
    fitWindow();
    Host().ShowMessage(text);
}

AnimatedPicture* GifMode::PictureOfTag(int tag) const {
    for (AnimatedPicture* p : Pictures)
        if (p->tag() == tag) return p;
    return nullptr;
}

void GifMode::Start() {
    ModeHost& host = Host();
    host.PrepareCues(&Key::GifSoundFile);
    host.PlayCueOf(Key::Sound_Start);
    S.TotalSec = S.StdMin * 60 + S.StdSec;
    Timer_gif.Start();
    host.Menu().EnterRunningMenu();
    S.ElapsedSec = 0;
    for (AnimatedPicture* p : std::as_const(Pictures))
        p->show();
    setAnimations(true);
    fitWindow();
}

// Picture 1 keeps moving: the timer is only paused.
void GifMode::Pause() {
    Timer_gif.Stop();
    setAnimations(false, 1);
}

void GifMode::Resume() {
    setAnimations(true);
    Timer_gif.Start();
}

void GifMode::Stop() {
    Timer_gif.Stop();
    Host().Menu().EnterStoppedMenu();
    setAnimations(false);
}

void GifMode::ShutDown() {
    DisplayMode::ShutDown();
    setAnimations(false);
}

void GifMode::Timer_gifTimer(bool newSecond) {
    if (!newSecond) return;
    ++S.ElapsedSec;
    ModeHost& host = Host();
    if (S.ElapsedSec == S.AlarmMin * 60 + S.AlarmSec) host.PlayCueOf(Key::Sound_Alarm);
    if (S.ElapsedSec == S.TotalSec) {
        host.PlayCueOf(Key::Sound_Over);
        // The close saves the window's position; nothing after it is seen any more.
        if (S.AutoClose) host.CloseProgram();
        setAnimations(false);
        RunMenu::ClickItem(host.Menu().N_stop);
        if (host.IsClosed()) return;
    } else if (GifInterval > 0 && S.ElapsedSec % GifInterval == 0) {
        // From the end of the row: picture GifCount at the end of the first interval.
        const qint64 k = S.ElapsedSec / GifInterval;
        if (AnimatedPicture* p = PictureOfTag(int(std::max<qint64>(0, GifCount - k + 1)))) {
            p->hide();
            fitWindow();
            host.PlayCueOf(Key::GifSoundFile);
            return;
        }
    }
    SetLiveHint(host.Window(), GifHintText(S.Labels(), S.StdMin, S.StdSec, S.AlarmMin, S.AlarmSec,
                                           S.ElapsedSec, S.TotalSec));
}
