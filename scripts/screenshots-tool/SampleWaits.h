#pragma once

#include <QFuture>

namespace mevo::screenshots {

// Runs the event loop until `future` finishes, five seconds at the most: a sample that
// cannot load still gets its picture taken.
void settle(const QFuture<void>& future);

}  // namespace mevo::screenshots
