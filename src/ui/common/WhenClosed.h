#pragma once

#include <functional>

class QObject;
class QWidget;

namespace mevo {

// Runs `then` once `widget` (a menu, a dialog) has been hidden or deleted, on the UI thread
// after the event that closed it has been handled, while `context` still exists.
void whenClosed(QWidget& widget, QObject* context, std::function<void()> then);

}  // namespace mevo
