/*
 * Numbers every run with a ticket and passes on a report only if its ticket is still the newest. A
 * run goes from start() to the main loop and on to the probe, and its report returns through the
 * relay as a queued call to deliver().
 */
#include "ui/maintenance/DiagnosticsRuns.h"

#include <QMetaObject>
#include <mutex>

#include "platform/MainLoop.h"
#include "services/housekeeping/FileProbes.h"

namespace mevo {

// How a probe thread reaches this object: the thread is never waited for, so it may end
// after the sheet is gone. The pointer is cleared under the lock before this object goes.
struct DiagnosticsRuns::Relay {
    std::mutex mutex;
    DiagnosticsRuns* target = nullptr;

    void post(std::uint64_t ticket, diagnostics::Report report) {
        // Held until the call is queued, so the destructor cannot clear the target between the
        // check and its use. Qt discards calls still queued for a destroyed object.
        std::lock_guard lock(mutex);
        if (!target) return;
        QMetaObject::invokeMethod(
            target, [target = target, ticket, report = std::move(report)]() mutable { target->deliver(ticket, std::move(report)); },
            Qt::QueuedConnection);
    }
};

DiagnosticsRuns::DiagnosticsRuns(MainLoop& loop, std::shared_ptr<BookmarkService> bookmarks, AppPaths paths,
                                 OptionsSource options, ReportReady ready, QObject* parent)
    : QObject(parent),
      loop_(loop),
      bookmarks_(std::move(bookmarks)),
      paths_(std::move(paths)),
      options_(std::move(options)),
      ready_(std::move(ready)),
      relay_(std::make_shared<Relay>()) {
    relay_->target = this;
}

DiagnosticsRuns::~DiagnosticsRuns() {
    std::lock_guard lock(relay_->mutex);
    relay_->target = nullptr;
}

void DiagnosticsRuns::start() {
    const std::uint64_t ticket = ++latest_;
    running_ = true;
    // Captures copies and not this, since the sheet may be gone before the main loop gets here.
    loop_.post([relay = relay_, bookmarks = bookmarks_, paths = paths_, options = options_, ticket] {
        const DiagnosticsRoots roots = bookmarks ? grantedDiagnosticsRoots(*bookmarks, paths) : DiagnosticsRoots::standard(paths);
        DiagnosticsService(options()).start(roots, true, [relay, ticket](diagnostics::Report report) {
            relay->post(ticket, std::move(report));
        });
    });
}

void DiagnosticsRuns::drop() {
    ++latest_;
    running_ = false;
}

void DiagnosticsRuns::deliver(std::uint64_t ticket, diagnostics::Report report) {
    // After two quick starts latest_ is 2: report 1 is passed over and running_ stays true until
    // report 2 comes. A drop() then makes it 3, so neither matches.
    if (ticket == latest_) {
        running_ = false;
        if (ready_) ready_(std::move(report));
    }
    Q_EMIT runEnded();
}

}  // namespace mevo
