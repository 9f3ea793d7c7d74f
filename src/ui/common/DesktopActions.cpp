/*
 * Hands links, files and folders to the opener, and asks the file manager over D-Bus to show an
 * item. Files and folders become local URLs and take the same path as links. Revealing an item
 * tries the file manager first and falls back to opening the containing folder. Failures of the
 * opener are queued to the main loop, where the caller is checked before its callback runs.
 */
#include "ui/common/DesktopActions.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>

#include "platform/LinkOpener.h"

namespace mevo {

namespace {

// Reports a failure on the UI thread while the caller exists. Callable from any thread (the
// opener finishes on one of its own): the guard is only looked at on the UI thread.
void reportFailure(QPointer<QObject> caller, DesktopActions::Failure failed, QString reason) {
    if (!failed) return;
    // Queued even when already on the UI thread, so `failed` never runs inside the call that asked
    // for the opening. The application object is the context because the caller may be gone by
    // then.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [caller = std::move(caller), failed = std::move(failed), reason = std::move(reason)] {
            if (caller) failed(reason);
        },
        Qt::QueuedConnection);
}

}  // namespace

DesktopActions::DesktopActions(std::shared_ptr<LinkOpener> opener, ItemRevealer revealer, QObject* parent)
    : QObject(parent), opener_(std::move(opener)), revealer_(std::move(revealer)) {
    setObjectName("DesktopActions");
}

DesktopActions::~DesktopActions() = default;

void DesktopActions::openUrl(const QUrl& url, QObject* caller, Failure failed) {
    if (!opener_) {
        reportFailure(caller, std::move(failed), QStringLiteral("no program to open it with"));
        return;
    }
    // Percent-encodes the link, so a space in a file name travels as %20.
    const auto link = url.toString(QUrl::FullyEncoded).toStdString();
    QPointer<QObject> guard(caller);
    // The opener reports in two ways: the returned value says it could not start, the callback
    // tells how a started one ended. The callback holds its own copy of `failed`, so moving the
    // original below leaves it intact.
    auto started = opener_->open(link, [guard, failed](std::optional<std::string> failure) {
        if (failure) reportFailure(guard, failed, QString::fromStdString(*failure));
    });
    if (started) reportFailure(guard, std::move(failed), QString::fromStdString(*started));
}

void DesktopActions::openFile(const QString& path, QObject* caller, Failure failed) {
    openUrl(QUrl::fromLocalFile(path), caller, std::move(failed));
}

void DesktopActions::openFolder(const QString& path, QObject* caller, Failure failed) {
    openUrl(QUrl::fromLocalFile(path), caller, std::move(failed));
}

void DesktopActions::reveal(const QString& path, QObject* caller, Failure failed) {
    QPointer<QObject> guard(caller);
    QPointer<DesktopActions> self(this);
    // The answer may come after this object or the caller has gone, so both are held by guarded
    // pointers. A refusal by the file manager is not reported itself; only a failure to open the
    // folder reaches `failed`.
    showItem(path, [self, guard, path, failed = std::move(failed)](bool shown) {
        if (shown || !self) return;
        // No file manager answered: its folder is the next best place.
        if (guard) self->openFolder(QFileInfo(path).absolutePath(), guard.data(), failed);
    });
}

void DesktopActions::copyToClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }

void DesktopActions::showItem(const QString& path, std::function<void(bool shown)> done) {
    // A revealer given to the constructor replaces the D-Bus call entirely and takes over calling
    // `done`.
    if (revealer_) {
        revealer_(path, std::move(done));
        return;
    }
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        done(false);
        return;
    }
    auto call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                               "org.freedesktop.FileManager1", "ShowItems");
    // ShowItems takes a list of URIs and a startup id, which is left empty here.
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    // Asynchronous: a file manager that is slow to start never holds the UI thread.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    // With `this` as context, the answer is dropped once this object is destroyed.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [done = std::move(done)](QDBusPendingCallWatcher* finished) {
        // Deferred, because the watcher is still emitting the signal that runs this.
        finished->deleteLater();
        done(!finished->isError());
    });
}

}  // namespace mevo
