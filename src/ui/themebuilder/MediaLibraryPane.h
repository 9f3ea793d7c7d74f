#pragma once

#include <QWidget>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/media/KioskFolderImages.h"
#include "ui/common/BackgroundTask.h"

class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QToolButton;

namespace mevo {

class AdaptiveGridView;
class DesktopActions;
class DialogPresenter;
class KioskImageListModel;
class ScaledImageLoader;
struct PaneContext;

// A small file manager of the kiosk folder's image folders: "Uncategorized" and each theme's
// folder. Staff pick a folder, see its images, copy image files in, remove one for good and
// show the folder in the file manager. It works on the files alone: no theme, theme index or
// media library is read or written. Built anew each time its sidebar entry is shown.
class MediaLibraryPane : public QWidget {
    Q_OBJECT

public:
    // `hasAccess` false shows only why nothing is listed. `desktop` may be null (no reveal),
    // and so may the context's dialogs (no panel or alert opens).
    MediaLibraryPane(std::filesystem::path kioskFolder, bool hasAccess, const PaneContext& context,
                     QWidget* parent = nullptr);
    MediaLibraryPane(std::filesystem::path kioskFolder, bool hasAccess, BackgroundTask& tasks, DialogPresenter* dialogs,
                     DesktopActions* desktop, QWidget* parent = nullptr);
    ~MediaLibraryPane() override;

    const std::optional<KioskImageFolder>& selectedFolder() const { return selected_; }
    bool isUploading() const { return uploads_ > 0; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildFolderColumn();
    QWidget* buildImageArea();

    void loadFolders();
    void loadImages();
    void select(std::optional<KioskImageFolder> folder);
    void upload();
    void confirmRemove(const KioskImage& image);
    void reveal();
    void showError(const QString& message);

    void showFolders();
    // The list's selection shown from selected_, without counting as the user's choice.
    void showSelectedRow();
    void showImages();
    void showUploadState();

    const std::shared_ptr<const KioskFolderImages> files_;
    const bool hasAccess_;
    BackgroundTask& tasks_;
    DialogPresenter* dialogs_ = nullptr;
    DesktopActions* desktop_ = nullptr;
    TaskGeneration foldersGeneration_;
    TaskGeneration imagesGeneration_;

    std::vector<KioskImageFolder> folders_;
    std::optional<KioskImageFolder> selected_;
    // The selected folder's images have arrived since it was selected.
    bool imagesLoaded_ = false;
    int uploads_ = 0;
    bool rebuildingFolders_ = false;

    ScaledImageLoader* loader_ = nullptr;
    QStandardItemModel* folderModel_ = nullptr;
    KioskImageListModel* imageModel_ = nullptr;
    QStackedWidget* folderStack_ = nullptr;
    QListView* folderList_ = nullptr;
    QToolButton* uploadButton_ = nullptr;
    QPushButton* uploadImagesButton_ = nullptr;
    QToolButton* revealButton_ = nullptr;
    QWidget* uploadingRow_ = nullptr;
    QStackedWidget* imageStack_ = nullptr;
    AdaptiveGridView* grid_ = nullptr;
};

}  // namespace mevo
