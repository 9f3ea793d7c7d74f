/*
 * Saves produced text to a file in the background and reports the outcome on the UI thread. The
 * work returns no value on success and a reason on failure, and the completion picks `saved` or
 * the warning box from that. A throw takes the separate failure callback, which shows the same
 * box.
 */
#include "ui/analytics/TextFileExport.h"

#include <QPointer>
#include <optional>

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/DialogPresenter.h"

namespace mevo {
namespace {

void showExportFailure(QWidget* view, DialogPresenter& dialogs, const QString& text) {
    MessageRequest box;
    box.icon = QMessageBox::Warning;
    box.title = QObject::tr("Export Failed");
    box.text = text;
    box.buttons = {{QObject::tr("OK"), QMessageBox::AcceptRole}};
    dialogs.message(alertParent(view), box);
}

}  // namespace

void exportTextFile(QWidget* view, BackgroundTask& tasks, DialogPresenter& dialogs, TextFileExport job,
                    std::function<void()> saved) {
    // Copied before `job` is moved into the work, since both UI callbacks still need it.
    const QString failureText = job.failureText;
    tasks.run(
        view,
        [job = std::move(job)]() -> std::optional<std::string> {
            // A throw here skips the write, so the target is left untouched.
            const std::string text = job.produce();
            const auto failure = replaceFileAtomically(job.target, text);
            if (!failure) return std::nullopt;
            const std::string reason = failure->error.message();
            // Logged here, so the line is written even when the pane has gone meanwhile.
            logError("ANALYTICS " + job.subject + " to " + job.target.string() + " failed: " + reason);
            return reason;
        },
        [view, &dialogs, failureText, saved = std::move(saved)](std::optional<std::string> reason) {
            if (!reason) {
                // An empty `saved` is allowed; calling it unchecked would throw
                // std::bad_function_call.
                if (saved) saved();
                return;
            }
            showExportFailure(view, dialogs, failureText + QString::fromStdString(*reason));
        },
        [view, &dialogs, failureText](const QString& error) { showExportFailure(view, dialogs, failureText + error); });
}

}  // namespace mevo
