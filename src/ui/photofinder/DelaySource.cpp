/*
 * Wraps QTimer::singleShot as a DelaySource, with the owner as the timer's context object.
 */
#include "ui/photofinder/DelaySource.h"

#include <QTimer>

namespace mevo {

DelaySource timerDelaySource() {
    return [](std::chrono::milliseconds delay, QObject* owner, std::function<void()> fire) {
        QTimer::singleShot(delay, owner, std::move(fire));
    };
}

}  // namespace mevo
