/*
 * Plays the user's part in dialogs: a test queues answers up front, and each dialog call consumes
 * the front one instead of showing anything. Every dialog kind goes through take(), which logs the
 * request, runs a queued look and then pops the answer, so looks and answers are two independent
 * queues. A missing or mismatched answer becomes a GoogleTest failure plus a cancel, which lets
 * the code under test carry on.
 */
#include "ui/support/ScriptedDialogPresenter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace mevo::testing {
namespace fs = std::filesystem;

namespace {

QString titleOf(const ScriptedDialogPresenter::Request& request) {
    return std::visit([](const auto& asked) { return asked.title; }, request);
}

}  // namespace

ScriptedDialogPresenter& ScriptedDialogPresenter::answerFiles(std::vector<fs::path> files) {
    answers_.emplace_back(Files{std::move(files)});
    return *this;
}

ScriptedDialogPresenter& ScriptedDialogPresenter::answerPath(std::optional<fs::path> path) {
    answers_.emplace_back(Path{std::move(path)});
    return *this;
}

ScriptedDialogPresenter& ScriptedDialogPresenter::answerColor(std::optional<QColor> chosen, std::vector<QColor> steps) {
    answers_.emplace_back(Colour{std::move(chosen), std::move(steps)});
    return *this;
}

ScriptedDialogPresenter& ScriptedDialogPresenter::answerButton(QString text) {
    answers_.emplace_back(Button{std::move(text)});
    return *this;
}

ScriptedDialogPresenter& ScriptedDialogPresenter::whileOpen(std::function<void()> look) {
    looks_.push_back(std::move(look));
    return *this;
}

std::vector<MessageRequest> ScriptedDialogPresenter::messages() const {
    std::vector<MessageRequest> out;
    for (const auto& asked : asked_) {
        if (const auto* message = std::get_if<MessageRequest>(&asked.request)) out.push_back(*message);
    }
    return out;
}

template <typename Wanted>
std::optional<Wanted> ScriptedDialogPresenter::take(QWidget* parent, Request request) {
    // Read before the request is moved into the log on the next line; the failure messages below
    // still need it.
    const QString title = titleOf(request);
    asked_.push_back({std::move(request), parent});
    if (!looks_.empty()) {
        // Taken off the queue before it runs, so a look that opens a dialog itself does not run
        // again. Such an inner dialog also takes its answer before the outer one does.
        auto look = std::move(looks_.front());
        looks_.pop_front();
        look();
    }
    if (answers_.empty()) {
        ADD_FAILURE() << "no answer scripted for \"" << title.toStdString() << "\"";
        return std::nullopt;
    }
    // A mismatched answer is used up too: with a path and then a button queued, an alert takes the
    // path and fails, and the next alert still gets the button.
    Answer answer = std::move(answers_.front());
    answers_.pop_front();
    if (auto* wanted = std::get_if<Wanted>(&answer)) return std::move(*wanted);
    ADD_FAILURE() << "the answer scripted for \"" << title.toStdString() << "\" is for another kind of dialog";
    return std::nullopt;
}

std::vector<fs::path> ScriptedDialogPresenter::openFiles(QWidget* parent, const OpenFilesRequest& request) {
    auto answer = take<Files>(parent, request);
    if (!answer) return {};
    if (!request.allowsMultiple && answer->files.size() > 1) ADD_FAILURE() << "several files for a one-file panel";
    return answer->files;
}

std::optional<fs::path> ScriptedDialogPresenter::saveFile(QWidget* parent, const SaveFileRequest& request) {
    auto answer = take<Path>(parent, request);
    return answer ? answer->path : std::nullopt;
}

std::optional<fs::path> ScriptedDialogPresenter::chooseFolder(QWidget* parent, const FolderChooser& request) {
    auto answer = take<Path>(parent, request);
    return answer ? answer->path : std::nullopt;
}

std::optional<QColor> ScriptedDialogPresenter::chooseColor(QWidget* parent, const ColorRequest& request,
                                                           ColorChanged changed) {
    auto answer = take<Colour>(parent, request);
    if (!answer) return std::nullopt;
    if (changed) {
        // The steps are reported even when `chosen` is none, so a test can preview colours and
        // then cancel.
        for (const auto& step : answer->steps) changed(step);
    }
    return answer->chosen;
}

QString ScriptedDialogPresenter::message(QWidget* parent, const MessageRequest& request) {
    auto answer = take<Button>(parent, request);
    // The text that stands for a cancel: the first button with the reject role, else the last
    // button, else "OK" for an alert that lists none.
    const auto rejecting = [&]() -> QString {
        for (const auto& button : request.buttons) {
            if (button.role == QMessageBox::RejectRole) return button.text;
        }
        return request.buttons.empty() ? QString("OK") : request.buttons.back().text;
    };
    if (!answer) return rejecting();
    const bool offered = request.buttons.empty()
                             ? answer->text == "OK"
                             : std::any_of(request.buttons.begin(), request.buttons.end(),
                                           [&](const MessageButton& button) { return button.text == answer->text; });
    if (!offered) {
        ADD_FAILURE() << "\"" << request.title.toStdString() << "\" offers no button \"" << answer->text.toStdString()
                      << "\"";
        return rejecting();
    }
    return answer->text;
}

}  // namespace mevo::testing
