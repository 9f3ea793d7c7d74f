#pragma once

#include <QColor>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace mevo {

// A panel that picks one folder.
struct FolderChooser {
    QString title;
    // A line of guidance under the title; none when empty.
    QString message;
    // The confirm button's text; the platform's own when empty.
    QString acceptLabel;
    std::filesystem::path startFolder;
    bool canCreateFolders = false;
};

// A panel that picks existing files.
struct OpenFilesRequest {
    QString title;
    // Qt name filters, offered in this order ("Theme bundle (*.zemakiosktheme *.zip)"); any
    // file when empty.
    QStringList nameFilters;
    bool allowsMultiple = false;
    std::filesystem::path startFolder;
    // The confirm button's text; the platform's own when empty. Initialised here so the
    // requests written before it need not name it.
    QString acceptLabel{};
};

// A panel that names a file to write.
struct SaveFileRequest {
    QString title;
    QString proposedName;
    QStringList nameFilters;
    std::filesystem::path startFolder;
    bool canCreateFolders = true;
};

// The colour picker, opaque colours only.
struct ColorRequest {
    QString title;
    QColor initial;
};

struct MessageButton {
    QString text;
    // DestructiveRole, RejectRole (taken by Escape and closing), AcceptRole...
    QMessageBox::ButtonRole role = QMessageBox::AcceptRole;
};

// An alert or a question. The buttons are shown in this order.
struct MessageRequest {
    QMessageBox::Icon icon = QMessageBox::Warning;
    QString title;
    QString text;
    std::vector<MessageButton> buttons;
};

// Every panel and alert a view shows goes through here, so a test answers them in order
// instead of a person. Each call is modal and returns the answer; texts are shown as plain
// text, since names and error texts come from outside.
class DialogPresenter {
public:
    using ColorChanged = std::function<void(const QColor&)>;

    virtual ~DialogPresenter() = default;

    // Nothing when cancelled.
    virtual std::vector<std::filesystem::path> openFiles(QWidget* parent, const OpenFilesRequest& request) = 0;
    virtual std::optional<std::filesystem::path> saveFile(QWidget* parent, const SaveFileRequest& request) = 0;
    virtual std::optional<std::filesystem::path> chooseFolder(QWidget* parent, const FolderChooser& request) = 0;
    // `changed` hears every colour the picker shows while open; the chosen one, or nothing
    // when cancelled.
    virtual std::optional<QColor> chooseColor(QWidget* parent, const ColorRequest& request, ColorChanged changed) = 0;
    // The text of the button pressed; closing the alert counts as its RejectRole button.
    virtual QString message(QWidget* parent, const MessageRequest& request) = 0;
};

// What an alert opens over: the modal window in front (a sheet, another alert), else the
// window of `host`.
QWidget* alertParent(QWidget* host);

}  // namespace mevo
