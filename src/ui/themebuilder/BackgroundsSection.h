#pragma once

#include <QWidget>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "models/Theme.h"
#include "ui/common/BackgroundTask.h"

class QBoxLayout;
class QLabel;
class QProgressBar;
class QScrollArea;

namespace mevo {

class AddTile;
class BackgroundTile;
class DialogPresenter;
class ScaledImageLoader;
class ThemeBuilderViewModel;
class ThemeService;

// The background images of the model's selected theme: one tile each, in the theme's order,
// and the Add tile that uploads more. Files are added and removed through the model, which
// writes them at once; tiers are chosen on the draft.
class BackgroundsSection : public QWidget {
    Q_OBJECT

public:
    using Files = std::map<std::string, std::filesystem::path>;

    BackgroundsSection(ThemeBuilderViewModel& model, std::shared_ptr<ThemeService> service, BackgroundTask& tasks,
                       DialogPresenter& dialogs, QWidget* parent = nullptr);

    // The file found for each background name of the draft, from the newest lookup.
    const Files& backgroundFiles() const { return files_; }
    // From the files' choice until the last of them was tried.
    bool isUploading() const { return !uploads_.empty(); }

private:
    void showDraft();
    // Looks up the files of the draft's names off the UI thread when the names changed.
    void lookUpFiles();
    void chooseFiles();
    // Uploads the chosen files one after another; a refused or failed one does not stop the
    // rest.
    void uploadNext();
    // A refusal or failure is shown before the next file is tried, so each gets its alert.
    void uploaded();
    void showProgress();

    ThemeBuilderViewModel& model_;
    std::shared_ptr<ThemeService> service_;
    BackgroundTask& tasks_;
    DialogPresenter& dialogs_;
    ScaledImageLoader* images_ = nullptr;
    TaskGeneration lookups_;
    std::optional<std::pair<std::optional<std::string>, std::optional<Theme::Strings>>> lookedUp_;
    Files files_;
    std::vector<std::filesystem::path> uploads_;
    std::size_t nextUpload_ = 0;
    bool waitingForAlert_ = false;

    QLabel* emptyNotice_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QBoxLayout* tileRow_ = nullptr;
    std::vector<BackgroundTile*> tiles_;
    AddTile* addTile_ = nullptr;
    QWidget* progress_ = nullptr;
    QProgressBar* busy_ = nullptr;
    QLabel* progressText_ = nullptr;
};

}  // namespace mevo
