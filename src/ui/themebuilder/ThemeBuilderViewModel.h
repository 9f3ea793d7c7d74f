#pragma once

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "models/CatalogRecords.h"
#include "models/MediaLibraryIndex.h"
#include "models/Theme.h"
#include "models/ThemeImageSlot.h"
#include "models/ThemeIndex.h"
#include "platform/Clock.h"
#include "ui/common/BackgroundTask.h"

namespace mevo {

class CatalogService;
class MediaLibraryService;
class ThemeService;
struct ThemePreset;

// The one model behind every screen that edits or manages themes: the theme index as last
// read, the catalog's packages and templates, the selected theme as a draft beside what was
// last loaded or saved, and the status the screens show. Lives on the UI thread; every
// service call runs on the BackgroundTask pool and publishes back here. Operations never
// fail: a failure lands in errorMessage. Each returns a future that finishes once it has
// published (or was dropped because the model went).
class ThemeBuilderViewModel : public QObject {
    Q_OBJECT

public:
    using Lookup = std::optional<std::filesystem::path>;

    // Services are shared: a model built before a folder change keeps its instances.
    // `catalog` and `library` may be null.
    ThemeBuilderViewModel(std::shared_ptr<ThemeService> service, std::shared_ptr<CatalogService> catalog,
                          std::shared_ptr<MediaLibraryService> library, BackgroundTask& tasks,
                          std::chrono::milliseconds savedNoticeDuration = std::chrono::milliseconds(1800),
                          QObject* parent = nullptr);
    ~ThemeBuilderViewModel() override;

    // Published state.
    const std::vector<ThemeEntry>& entries() const { return entries_; }
    const std::optional<std::string>& activeName() const { return activeName_; }
    const std::optional<std::string>& fallbackName() const { return fallbackName_; }
    const std::vector<PackageInfo>& availablePackages() const { return availablePackages_; }
    const std::vector<TemplateInfo>& availableTemplates() const { return availableTemplates_; }
    const std::optional<std::string>& selectedName() const { return selectedName_; }
    const std::string& displayNameDraft() const { return displayNameDraft_; }
    const Theme& draft() const { return draft_; }
    const Theme& savedSnapshot() const { return savedSnapshot_; }
    const std::string& savedDisplayName() const { return savedDisplayName_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    bool showSavedToast() const { return showSavedToast_; }
    const std::optional<std::string>& requestedStylingScreenKey() const { return requestedStylingScreenKey_; }
    const std::optional<std::string>& artworkImportSummary() const { return artworkImportSummary_; }
    const std::vector<MediaAsset>& libraryAssets() const { return libraryAssets_; }
    const std::optional<std::string>& libraryImportSummary() const { return libraryImportSummary_; }
    const std::optional<std::string>& previewLanguage() const { return previewLanguage_; }
    const std::vector<ThemeScheduleEntry>& scheduleEntries() const { return scheduleEntries_; }
    // On while any operation waits for a service, until the last has published.
    bool isWorking() const { return pendingOperations_ > 0; }
    // The library the model was built with (may be null), for views that look up its files.
    const std::shared_ptr<MediaLibraryService>& library() const { return library_; }

    // Derived.
    bool hasUnsavedChanges() const;
    bool isSelectedActive() const;
    bool isSelectedFallback() const;

    // What the editor views and hosts write.
    void setDraft(Theme draft);
    void setDisplayNameDraft(std::string displayName);
    void setErrorMessage(std::optional<std::string> message);
    void setRequestedStylingScreenKey(std::optional<std::string> key);
    void setArtworkImportSummary(std::optional<std::string> summary);
    void setLibraryImportSummary(std::optional<std::string> summary);
    void setPreviewLanguage(std::optional<std::string> language);

    // The theme lifecycle.
    QFuture<void> refresh();
    QFuture<void> select(const std::string& name);
    void resetToDefaultDraft();
    std::string uniqueFolderName(const std::string& base) const;
    QFuture<void> createNewTheme();
    QFuture<void> createTheme(const std::string& folderBase, const std::string& displayName, const Theme& content);
    // A theme made from `preset`: its content and display name, a folder name from its
    // suggestion made unique.
    QFuture<void> createTheme(const ThemePreset& preset);
    QFuture<void> duplicateSelected();
    QFuture<void> deleteSelected();
    QFuture<void> save();
    void discardChanges();
    QFuture<void> activateSelected();
    QFuture<void> setSelectedAsFallback();
    QFuture<void> clearFallback();

    // Changes to the selected theme's stored files: refused while edits are unsaved.
    QFuture<void> setScreenArtwork(const std::filesystem::path& image, const std::string& slotKey,
                                   const std::optional<std::string>& language);
    QFuture<void> removeScreenArtwork(const std::string& slotKey, const std::optional<std::string>& language);
    QFuture<void> setElementHidden(const std::string& slotKey, bool hidden);
    QFuture<void> uploadSlotImage(const std::filesystem::path& image, ThemeImageSlot slot);
    QFuture<void> removeSlotImage(ThemeImageSlot slot);
    QFuture<void> uploadBackground(const std::filesystem::path& image);
    QFuture<void> removeBackground(const std::string& fileName);
    QFuture<void> uploadSplashVideo(const std::filesystem::path& video);
    QFuture<void> removeSplashVideo();
    QFuture<void> uploadCarouselImage(const std::filesystem::path& image);
    QFuture<void> removeCarouselImage(const std::string& fileName);
    QFuture<void> uploadPackageGraphic(const std::filesystem::path& image, const std::string& plu);
    QFuture<void> removePackageGraphic(const std::string& plu);

    // Bundles and artwork folders.
    QFuture<void> exportSelectedBundle(const std::filesystem::path& destination);
    QFuture<void> importBundle(const std::filesystem::path& bundle);
    QFuture<void> importArtworkFolder(const std::filesystem::path& folder);

    // The selected theme's date schedule. It lives in the index, so unsaved edits never
    // refuse these; each change reloads it on success. Only the latest reload publishes.
    QFuture<void> loadSchedule();
    QFuture<void> addScheduleEntry(Clock::TimePoint start, Clock::TimePoint end, bool recurringYearly);
    QFuture<void> updateScheduleEntry(const ThemeScheduleEntry& entry);
    QFuture<void> removeScheduleEntry(const std::string& id);

    // The media library. Without a library the waiting operations call and publish nothing,
    // and the lists read the empty libraryAssets. Changes reload the library on success.
    QFuture<void> reloadLibrary();
    std::vector<MediaAsset> libraryAssetsForSlot(const std::string& slotKey) const;
    std::vector<std::string> librarySets() const;
    QFuture<void> importLibraryFolder(const std::filesystem::path& folder);
    QFuture<void> addUploadedImageToLibrary(const std::filesystem::path& image, const std::string& slotKey,
                                            const std::optional<std::string>& language);
    QFuture<void> removeLibraryAsset(const std::string& id);
    QFuture<void> deleteLibrarySet(const std::string& setName);
    // The selected theme's stored screen artwork as a set named for the display name being
    // edited.
    QFuture<void> addThemeArtworkToLibrary();
    // The asset's file as the selected theme's artwork of `slotKey` in `language`, through
    // setScreenArtwork and its refusal.
    QFuture<void> placeLibraryAsset(const MediaAsset& asset, const std::string& slotKey,
                                    const std::optional<std::string>& language);

    // Where the selected theme's files are, from the draft's names; none for a missing file
    // or a name the store will not resolve.
    QFuture<Lookup> slotImageURL(ThemeImageSlot slot);
    QFuture<Lookup> packageGraphicURL(const std::string& plu);
    QFuture<std::map<std::string, std::filesystem::path>> screenArtworkURLs(
        const std::vector<std::string>& slotKeys, const std::optional<std::string>& language, bool fallBackToBase);
    std::vector<std::string> packageGraphicPlus() const;

Q_SIGNALS:
    void entriesChanged();
    void activeNameChanged();
    void fallbackNameChanged();
    void availablePackagesChanged();
    void availableTemplatesChanged();
    void selectedNameChanged();
    void displayNameDraftChanged();
    void draftChanged();
    void savedSnapshotChanged();
    void savedDisplayNameChanged();
    void errorMessageChanged();
    void showSavedToastChanged();
    void requestedStylingScreenKeyChanged();
    void artworkImportSummaryChanged();
    void libraryAssetsChanged();
    void libraryImportSummaryChanged();
    void previewLanguageChanged();
    void scheduleEntriesChanged();
    void isWorkingChanged();
    // hasUnsavedChanges, isSelectedActive or isSelectedFallback may have changed.
    void derivedValuesChanged();

private:
    // One operation from its start to its last publication. Ends once, on the UI thread;
    // dropped unended (the model gone), its future still finishes.
    class Operation {
    public:
        explicit Operation(ThemeBuilderViewModel& model);
        ~Operation();
        QFuture<void> future() { return promise_.future(); }
        void end();

    private:
        ThemeBuilderViewModel* model_;
        QPromise<void> promise_;
        bool ended_ = false;
    };
    using OperationPtr = std::shared_ptr<Operation>;
    using Then = std::function<void()>;

    template <typename T>
    struct Outcome {
        std::optional<T> value;
        std::string error;
    };
    // Runs `work` (which may throw) off the UI thread; on the UI thread `done(value)`, or on
    // failure errorMessage set and then `failed()`. Nothing runs once the model is gone.
    template <typename Work, typename Done>
    void call(Work work, Done done, Then failed) {
        using Result = decltype(work());
        tasks_.run(
            this,
            [work = std::move(work)]() mutable {
                Outcome<Result> outcome;
                outcome.error = describeFailure([&] { outcome.value.emplace(work()); });
                return outcome;
            },
            [this, done = std::move(done), failed = std::move(failed)](Outcome<Result> outcome) mutable {
                if (!outcome.value) {
                    setErrorMessage(outcome.error);
                    failed();
                    return;
                }
                done(std::move(*outcome.value));
            });
    }
    // What staff see of a failure of `work`; empty when it returned.
    static std::string describeFailure(const std::function<void()>& work);

    OperationPtr begin();
    static QFuture<void> finished();
    Then ender(const OperationPtr& operation);

    // Steps that other operations wait for; `then` runs whether or not they succeeded.
    void refreshSteps(const OperationPtr& operation, Then then);
    void selectSteps(const OperationPtr& operation, const std::string& name, Then then);
    void saveSteps(const OperationPtr& operation, Then then);
    void createSteps(const OperationPtr& operation, const std::string& name, const std::string& displayName,
                     const Theme& content);
    // A stored theme becoming the draft and the snapshot.
    void publishStored(const Theme& stored);
    // A change's result: edits typed meanwhile stay on the draft.
    void publishChange(const Theme& before, const Theme& stored);
    using Change = std::function<Theme(ThemeService&, const std::string& themeName)>;
    QFuture<void> guardedChange(const char* refusal, Change change);
    QFuture<Lookup> lookUp(std::optional<std::string> fileName);
    void scheduleSteps(const OperationPtr& operation, Then then);
    // A schedule change: `change` on the store, then a reload of the schedule.
    QFuture<void> scheduleChange(std::function<void(ThemeService&)> change);
    void libraryReloadSteps(const OperationPtr& operation, Then then);
    // A library change: `work` on the library, then a reload; nothing without a library.
    QFuture<void> libraryChange(std::function<void(MediaLibraryService&)> work);

    void setSelectedName(std::optional<std::string> name);
    void setSavedSnapshot(Theme theme);
    void setSavedDisplayName(std::string name);
    void setShowSavedToast(bool shown);
    void workStarted();
    void workEnded();

    const std::shared_ptr<ThemeService> service_;
    const std::shared_ptr<CatalogService> catalog_;
    const std::shared_ptr<MediaLibraryService> library_;
    BackgroundTask& tasks_;
    const std::chrono::milliseconds savedNoticeDuration_;
    TaskGeneration selectGeneration_;
    TaskGeneration scheduleGeneration_;
    int pendingOperations_ = 0;

    std::vector<ThemeEntry> entries_;
    std::optional<std::string> activeName_;
    std::optional<std::string> fallbackName_;
    std::vector<PackageInfo> availablePackages_;
    std::vector<TemplateInfo> availableTemplates_;
    std::optional<std::string> selectedName_;
    std::string displayNameDraft_;
    Theme draft_;
    Theme savedSnapshot_;
    std::string savedDisplayName_;
    std::optional<std::string> errorMessage_;
    bool showSavedToast_ = false;
    std::optional<std::string> requestedStylingScreenKey_;
    std::optional<std::string> artworkImportSummary_;
    std::vector<MediaAsset> libraryAssets_;
    std::optional<std::string> libraryImportSummary_;
    std::optional<std::string> previewLanguage_;
    std::vector<ThemeScheduleEntry> scheduleEntries_;
};

}  // namespace mevo
