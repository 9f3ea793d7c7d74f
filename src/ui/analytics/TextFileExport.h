#pragma once

#include <QString>
#include <filesystem>
#include <functional>
#include <string>

class QWidget;

namespace mevo {

class BackgroundTask;
class DialogPresenter;

// One save of text staff asked for. `subject` names it in the log line ("sessions export"),
// `failureText` starts the warning box ("Couldn't save the sessions file: ").
struct TextFileExport {
    std::filesystem::path target;
    // Makes the text, off the UI thread (a database read may take a while).
    std::function<std::string()> produce;
    std::string subject;
    QString failureText;
};

// Writes the text atomically (temp file beside the target, fsync, rename) as UTF-8 without a
// byte-order mark, off the UI thread. A failure is never silent: the ERROR line "ANALYTICS
// <subject> to <path> failed: <reason>" and a warning box with the reason, and `saved` is not
// called; no temp file stays. `saved` runs on the UI thread while `view` exists.
void exportTextFile(QWidget* view, BackgroundTask& tasks, DialogPresenter& dialogs, TextFileExport job,
                    std::function<void()> saved);

}  // namespace mevo
