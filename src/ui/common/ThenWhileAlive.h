#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QPointer>
#include <utility>

namespace mevo {

// Continues a future on the UI thread while `context` lives, and drops the work once it has gone.
// Qt 6.4's then(context, …) asserts in debug builds when the context dies before the future
// finishes (and silently never finishes in release); views close while their loads are pending.
template <typename Function>
QFuture<void> thenWhileAlive(QFuture<void> future, QObject* context, Function function) {
    return future.then(QCoreApplication::instance(),
                       [guard = QPointer<QObject>(context), function = std::move(function)]() mutable {
                           if (guard) function();
                       });
}

template <typename T, typename Function>
QFuture<void> thenWhileAlive(QFuture<T> future, QObject* context, Function function) {
    return future.then(QCoreApplication::instance(),
                       [guard = QPointer<QObject>(context), function = std::move(function)](T value) mutable {
                           if (guard) function(std::move(value));
                       });
}

}  // namespace mevo
