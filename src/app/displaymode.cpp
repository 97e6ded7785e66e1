/*
 * Gives all display modes their shared defaults: running and shut-down go through the mode's own
 * Engine(), counted time comes from the host's RunState, and the left or middle button drags the
 * window. CreateDisplayMode picks the mode from its number, with NoDisplayMode for any other
 * value.
 */
#include "displaymode.h"

#include "enginetimer.h"
#include "gifmode.h"
#include "modehost.h"
#include "normalmode.h"
#include "progressmode.h"
#include "promptmode.h"
#include "runstate.h"

#include <QWidget>

DisplayMode::DisplayMode(ModeHost& host) : QObject(host.Window()), m_host(host) {}

DisplayMode::~DisplayMode() = default;

bool DisplayMode::EngineRunning() {
    // A mode without an engine returns null here and counts as not running.
    const EngineTimer* engine = Engine();
    return engine && engine->IsActive();
}

RunTime DisplayMode::CountedTime() const {
    const RunState& s = m_host.State();
    // Past the total, left goes negative and flags overtime: total 300, elapsed 310 gives left
    // -10.
    const qint64 left = qint64(s.TotalSec) - s.ElapsedSec;
    return {s.ElapsedSec, left, left < 0};
}

bool DisplayMode::DragsWith(const QWidget*, Qt::MouseButton button) const {
    return button == Qt::LeftButton || button == Qt::MiddleButton;
}

void DisplayMode::ShutDown() {
    if (EngineTimer* engine = Engine()) engine->Stop();
}

std::unique_ptr<DisplayMode> CreateDisplayMode(int mode, ModeHost& host) {
    switch (mode) {
    case 0:
        return std::make_unique<NormalMode>(host);
    case 1:
        return std::make_unique<ProgressMode>(host);
    case 2:
        return std::make_unique<PromptMode>(host);
    case 3:
        return std::make_unique<GifMode>(host);
    default:
        return std::make_unique<NoDisplayMode>(host);
    }
}
