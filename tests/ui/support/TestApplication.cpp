#include "ui/support/TestApplication.h"

#include <QDeadlineTimer>
#include <QThread>
#include <cstdlib>

namespace mevo::testing {

TestApplication::TestApplication() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    app_ = std::make_unique<QApplication>(argc_, argv_);
}

TestApplication::~TestApplication() = default;

bool processEventsUntil(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

}  // namespace mevo::testing
