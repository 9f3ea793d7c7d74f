/*
 * Turns each request into a Qt dialog on the stack, runs it with exec() and returns the choice as
 * a plain value. The file panels share one path: set the options, set the start folder, then
 * collect the paths through chosen(), with first() cutting the list down where a single path is
 * wanted. A dismissed panel gives an empty list or no value, while a message box answers with a
 * button text.
 */
#include "ui/common/QtDialogPresenter.h"

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "ui/common/OutsideText.h"

namespace mevo {
namespace fs = std::filesystem;

namespace {

// Goes through QFile's file name encoding, as toPath() does the other way, so paths handed in and
// handed back are converted by the same rule.
QString fromPath(const fs::path& path) { return QFile::decodeName(QByteArray::fromStdString(path.native())); }

fs::path toPath(const QString& text) { return fs::path(QFile::encodeName(text).toStdString()); }

// A panel with guidance: only Qt's own dialog has room for a line of text.
void addMessage(QFileDialog& dialog, const QString& message) {
    if (message.isEmpty()) return;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Comes after the option above, since the widget layout exists only once Qt's own dialog is in
    // use. If the layout is no grid, the panel opens without the message.
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid) return;
    auto* label = new QLabel(message, &dialog);
    label->setObjectName("dialogMessage");
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // rowCount() is one past the last row: with rows 0 to 3 the label goes into row 4, across all
    // columns.
    grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
}

// A dialog runs its own event loop: owned by the asking widget, a reload deleting that widget
// meanwhile would delete the dialog under its exec(). Its window is never deleted by one.
QWidget* owner(QWidget* parent) { return parent ? parent->window() : nullptr; }

void setStart(QFileDialog& dialog, const fs::path& folder) {
    // With no folder given, Qt's own choice of directory stands.
    if (!folder.empty()) dialog.setDirectory(fromPath(folder));
}

std::vector<fs::path> chosen(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) return {};
    std::vector<fs::path> paths;
    for (const auto& file : dialog.selectedFiles()) paths.push_back(toPath(file));
    return paths;
}

std::optional<fs::path> first(std::vector<fs::path> paths) {
    if (paths.empty()) return std::nullopt;
    return paths.front();
}

}  // namespace

// A modal dialog blocks the windows under it, so an alert raised meanwhile belongs to that dialog
// rather than to the host's window. Null when there is neither.
QWidget* alertParent(QWidget* host) {
    if (auto* modal = QApplication::activeModalWidget()) return modal;
    return host ? host->window() : nullptr;
}

std::vector<fs::path> QtDialogPresenter::openFiles(QWidget* parent, const OpenFilesRequest& request) {
    QFileDialog dialog(owner(parent), request.title);
    dialog.setObjectName("openFilesDialog");
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.allowsMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (!request.nameFilters.isEmpty()) dialog.setNameFilters(request.nameFilters);
    if (!request.acceptLabel.isEmpty()) dialog.setLabelText(QFileDialog::Accept, request.acceptLabel);
    setStart(dialog, request.startFolder);
    return chosen(dialog);
}

std::optional<fs::path> QtDialogPresenter::saveFile(QWidget* parent, const SaveFileRequest& request) {
    QFileDialog dialog(owner(parent), request.title);
    dialog.setObjectName("saveFileDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!request.nameFilters.isEmpty()) dialog.setNameFilters(request.nameFilters);
    // ReadOnly is what takes away the creating of folders in Qt's dialog.
    dialog.setOption(QFileDialog::ReadOnly, !request.canCreateFolders);
    setStart(dialog, request.startFolder);
    // Follows setStart() so that the name is proposed within the start folder.
    dialog.selectFile(request.proposedName);
    return first(chosen(dialog));
}

std::optional<fs::path> QtDialogPresenter::chooseFolder(QWidget* parent, const FolderChooser& request) {
    QFileDialog dialog(owner(parent), request.title);
    dialog.setObjectName("folderDialog");
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::ReadOnly, !request.canCreateFolders);
    if (!request.acceptLabel.isEmpty()) dialog.setLabelText(QFileDialog::Accept, request.acceptLabel);
    addMessage(dialog, request.message);
    setStart(dialog, request.startFolder);
    return first(chosen(dialog));
}

std::optional<QColor> QtDialogPresenter::chooseColor(QWidget* parent, const ColorRequest& request,
                                                     ColorChanged changed) {
    QColorDialog dialog(request.initial, owner(parent));
    dialog.setObjectName("colorDialog");
    dialog.setWindowTitle(request.title);
    // Qt's own picker: the platform's may report only the final colour, and the live preview
    // follows every step.
    dialog.setOptions(QColorDialog::DontUseNativeDialog);
    // An empty callback is not connected, as calling it would throw. After a dismissal the caller
    // gets no colour although `changed` may have run, so undoing a preview is the caller's part.
    if (changed) QObject::connect(&dialog, &QColorDialog::currentColorChanged, &dialog, changed);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.selectedColor();
}

QString QtDialogPresenter::message(QWidget* parent, const MessageRequest& request) {
    QMessageBox box(owner(parent));
    box.setObjectName("messageBox");
    box.setIcon(request.icon);
    box.setWindowTitle(request.title);
    box.setText(request.title);
    box.setInformativeText(request.text);
    box.setTextFormat(Qt::PlainText);
    // The box's text format does not reach its second label, which would read markup.
    if (auto* informative = box.findChild<QLabel*>("qt_msgbox_informativelabel")) {
        informative->setTextFormat(Qt::PlainText);
    }
    std::vector<MessageButton> wanted = request.buttons;
    if (wanted.empty()) wanted.push_back({"OK", QMessageBox::RejectRole});
    std::vector<QAbstractButton*> buttons;
    // Escape falls to the last button with the reject role, or to the last button when none has
    // it. For Delete, Cancel (reject), Help it is index 1. The list is never empty here, so the
    // subtraction cannot wrap.
    std::size_t escape = wanted.size() - 1;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        // Button texts may carry a kiosk id or a name: "&" is shown, never a mnemonic.
        buttons.push_back(box.addButton(mnemonicEscaped(wanted[i].text), wanted[i].role));
        if (wanted[i].role == QMessageBox::RejectRole) escape = i;
    }
    box.setEscapeButton(buttons[escape]);
    box.exec();
    // Matched by pointer and answered from the request: the button's own text is the escaped one
    // and may differ from what the caller compares with.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == buttons[i]) return wanted[i].text;
    }
    return wanted[escape].text;
}

}  // namespace mevo
