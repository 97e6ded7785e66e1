#pragma once

#include "displaymode.h"
#include "enginetimer.h"

#include <QList>

class AnimatedPicture;
struct RunState;

// Display mode 3: a row (or column) of identical animated pictures from one GIF file. The
// stage's standard time is cut into intervals of [Gif] Interval seconds, one picture each;
// at the end of every interval the last picture of the row is hidden with a short sound, so
// that when the time is up one picture is left, standing still. Owns the pictures gif1 ...
// gifN, rebuilt at every stage set-up, and the once-a-second engine Timer_gif. Run states
// Ready, Running and Paused.
class GifMode final : public DisplayMode {
    Q_OBJECT
public:
    explicit GifMode(ModeHost& host);
    ~GifMode() override;

    static constexpr int MaxPictures = 50;
    // The window's size while it has no picture to show.
    static constexpr int EmptySide = 50;

    QList<AnimatedPicture*> Pictures; // gif1 ... gifN, tags 1 to N
    EngineTimer Timer_gif;            // the engine, 1000 ms

    int GifCount = 0;       // pictures of the stage: its intervals, the last one maybe shorter
    int GifInterval = 0;    // seconds a picture; below 1 the mode has no pictures
    bool Horizontal = true; // [Gif] H: a row, else a column

    bool UsesSavedPosition() const override { return true; }
    void SetupStage() override; // SetupGifMode
    void Start() override;      // StartGif
    void Pause() override;
    void Resume() override;
    void Stop() override; // StopGif
    EngineTimer* Engine() override { return &Timer_gif; }
    void ShutDown() override;

    void SetupGifMode();
    void Timer_gifTimer(bool newSecond);

    AnimatedPicture* PictureOfTag(int tag) const;

private:
    void freePictures();
    void setAnimations(bool on, int keepTag = 0);
    void fitWindow();
    void showProblem(const QString& text);

    RunState& S;
};
