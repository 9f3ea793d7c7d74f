#pragma once

#include <QObject>
#include <chrono>
#include <functional>

namespace mevo {

// Runs `fire` on the UI thread once `delay` has passed, unless `owner` has gone by then.
// Views take it as a seam so tests step their timers by hand.
using DelaySource = std::function<void(std::chrono::milliseconds delay, QObject* owner, std::function<void()> fire)>;

// QTimer's single shot.
DelaySource timerDelaySource();

}  // namespace mevo
