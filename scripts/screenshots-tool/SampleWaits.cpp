/*
 * Blocks the caller until a future finishes, processing events in slices of about 20 ms so queued
 * results can arrive.
 */
#include "SampleWaits.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace mevo::screenshots {

void settle(const QFuture<void>& future) {
    QElapsedTimer waited;
    waited.start();
    while (!future.isFinished() && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace mevo::screenshots
