/*
 * Declares a presenter without state of its own, whose methods block the caller until the dialog
 * closes.
 */
#pragma once

#include "ui/common/DialogPresenter.h"

namespace mevo {

// The desktop's panels: QFileDialog, QColorDialog and QMessageBox, each run modally.
class QtDialogPresenter : public DialogPresenter {
public:
    std::vector<std::filesystem::path> openFiles(QWidget* parent, const OpenFilesRequest& request) override;
    std::optional<std::filesystem::path> saveFile(QWidget* parent, const SaveFileRequest& request) override;
    std::optional<std::filesystem::path> chooseFolder(QWidget* parent, const FolderChooser& request) override;
    std::optional<QColor> chooseColor(QWidget* parent, const ColorRequest& request, ColorChanged changed) override;
    // Answers with the text of the button pressed, so buttons in one request need different texts
    // to be told apart.
    QString message(QWidget* parent, const MessageRequest& request) override;
};

}  // namespace mevo
