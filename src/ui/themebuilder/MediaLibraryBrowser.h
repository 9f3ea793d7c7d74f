#pragma once

#include <QDialog>
#include <QImage>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/common/BackgroundTask.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace mevo {

class DialogPresenter;
class LibrarySetModel;
class MediaLibraryService;
class ScaledImageLoader;
class ThemeBuilderViewModel;

// The window onto the media library: its artwork by set, with a thumbnail, the element and
// the language of each image. Staff import a folder as a new set, copy the selected theme's
// artwork in, remove single images and delete whole sets. It changes nothing itself: every
// action is one of the model's library operations, started without waiting, and what it
// shows follows the model's libraryAssets. Failures land in the model's errorMessage, which
// the presenting screen's alert shows over this window.
class MediaLibraryBrowser : public QDialog {
    Q_OBJECT

public:
    MediaLibraryBrowser(ThemeBuilderViewModel& model, BackgroundTask& tasks, DialogPresenter& dialogs,
                        QWidget* parent = nullptr);
    ~MediaLibraryBrowser() override;

    // Opens a browser over `parent`'s window, window-modal, gone when closed.
    static MediaLibraryBrowser* present(ThemeBuilderViewModel& model, BackgroundTask& tasks, DialogPresenter& dialogs,
                                        QWidget* parent);

    // Where the thumbnail pass found each asset's file, by asset id.
    const std::map<std::string, std::filesystem::path>& thumbnailFiles() const { return thumbFiles_; }
    bool isFindingThumbnails() const { return thumbPassRunning_; }

private:
    QWidget* buildHeader();
    QWidget* buildLibraryArea();
    QWidget* buildActionBar();

    void importFolder();
    void confirmDeleteSet(const std::string& setName);
    void startThumbnailPass();
    QImage thumbnailOf(const std::string& assetId);

    void showAssets();
    void showWorking();
    void showSelection();
    void showThumbnails();

    ThemeBuilderViewModel& model_;
    BackgroundTask& tasks_;
    DialogPresenter& dialogs_;
    const std::shared_ptr<MediaLibraryService> library_;
    TaskGeneration thumbGeneration_;
    std::map<std::string, std::filesystem::path> thumbFiles_;
    // The asset ids the last pass started from; a pass runs again when they change.
    std::vector<std::string> passedIds_;
    bool thumbPassRunning_ = false;

    ScaledImageLoader* loader_ = nullptr;
    std::vector<LibrarySetModel*> setModels_;
    QProgressBar* busy_ = nullptr;
    QStackedWidget* area_ = nullptr;
    QWidget* sections_ = nullptr;
    QVBoxLayout* sectionsLayout_ = nullptr;
    QPushButton* addThemeArtwork_ = nullptr;
    QLabel* count_ = nullptr;
};

}  // namespace mevo
