#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "ui/common/DialogPresenter.h"

namespace mevo::testing {

// Answers every panel and alert from a script, in the order they are asked, and records what
// was asked. A dialog with no answer left, or whose answer is of another kind, fails the test
// and is cancelled.
class ScriptedDialogPresenter : public DialogPresenter {
public:
    using Request = std::variant<OpenFilesRequest, SaveFileRequest, FolderChooser, ColorRequest, MessageRequest>;
    struct Asked {
        Request request;
        QPointer<QWidget> parent;
    };

    // The next open panel returns these (none: cancelled).
    ScriptedDialogPresenter& answerFiles(std::vector<std::filesystem::path> files);
    // The next save or folder panel returns this (none: cancelled).
    ScriptedDialogPresenter& answerPath(std::optional<std::filesystem::path> path);
    // The next colour picker shows `steps` one by one, then returns `chosen` (none: cancelled).
    ScriptedDialogPresenter& answerColor(std::optional<QColor> chosen, std::vector<QColor> steps = {});
    // The next alert is closed with the button of this text.
    ScriptedDialogPresenter& answerButton(QString text);
    // Called when the next dialog opens, before it answers (a test looks at the screen then).
    ScriptedDialogPresenter& whileOpen(std::function<void()> look);

    const std::vector<Asked>& asked() const { return asked_; }
    std::vector<MessageRequest> messages() const;
    std::size_t unanswered() const { return answers_.size(); }

    std::vector<std::filesystem::path> openFiles(QWidget* parent, const OpenFilesRequest& request) override;
    std::optional<std::filesystem::path> saveFile(QWidget* parent, const SaveFileRequest& request) override;
    std::optional<std::filesystem::path> chooseFolder(QWidget* parent, const FolderChooser& request) override;
    std::optional<QColor> chooseColor(QWidget* parent, const ColorRequest& request, ColorChanged changed) override;
    QString message(QWidget* parent, const MessageRequest& request) override;

private:
    struct Files {
        std::vector<std::filesystem::path> files;
    };
    struct Path {
        std::optional<std::filesystem::path> path;
    };
    struct Colour {
        std::optional<QColor> chosen;
        std::vector<QColor> steps;
    };
    struct Button {
        QString text;
    };
    using Answer = std::variant<Files, Path, Colour, Button>;

    // The next answer when it is of kind `Wanted`.
    template <typename Wanted>
    std::optional<Wanted> take(QWidget* parent, Request request);

    std::deque<Answer> answers_;
    std::deque<std::function<void()>> looks_;
    std::vector<Asked> asked_;
};

}  // namespace mevo::testing
