#pragma once

#include <QFuture>
#include <functional>

class QObject;
class QProgressBar;
class QWidget;

namespace mevo {

// Runs `then` on the UI thread once `operation` has finished, while `context` still exists.
void afterFinished(QObject* context, const QFuture<void>& operation, std::function<void()> then);

// A thin endless progress bar for busyUntilFinished, hidden until then.
QProgressBar* busyBar(const char* name, QWidget* parent);

// Marks the control that started `operation` busy until it has finished: property "busy",
// disabled, and `indicator` (may be null, may serve several controls) shown; `then` runs
// after, while the control exists. A control that goes first leaves the indicator counting
// it: both belong to one panel and go together.
void busyUntilFinished(QWidget* control, QWidget* indicator, const QFuture<void>& operation,
                       std::function<void()> then = {});

}  // namespace mevo
