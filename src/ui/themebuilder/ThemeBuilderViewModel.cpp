/*
 * Holds the state behind the theme builder: the theme index, the selection, the draft being edited
 * and the snapshot it is compared with. A public action opens an Operation and passes it through a
 * chain of steps; each step gives `call` the service work, a continuation for its result and one
 * for failure. The last continuation ends the operation, which finishes the caller's future and
 * lowers the count behind isWorkingChanged. Service work captures copies and the service pointer,
 * never the model, and fields are published in the continuations. Most changes end in
 * refreshSteps, so the index shown is read back from the service.
 */
#include "ui/themebuilder/ThemeBuilderViewModel.h"

#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "models/themebuilder/ThemeBuilderTexts.h"
#include "models/themebuilder/ThemeDrafts.h"
#include "models/themebuilder/ThemePresets.h"
#include "services/catalog/CatalogService.h"
#include "services/themes/ThemeNames.h"
#include "services/themes/ThemeService.h"

namespace mevo {
namespace {

// What one refresh reads, gathered whole before any of it is published. Packages and templates
// stay empty when there is no catalog, which differs from a catalog that lists nothing.
struct Listings {
    std::optional<std::vector<PackageInfo>> packages;
    std::optional<std::vector<TemplateInfo>> templates;
    ThemeIndex index;
};

template <typename Value>
void assign(ThemeBuilderViewModel* model, Value& field, Value value, void (ThemeBuilderViewModel::*changed)()) {
    // Stored before the signal, so a directly connected slot already reads the new value. There is
    // no comparison with the old value: setting an equal one still emits.
    field = std::move(value);
    Q_EMIT(model->*changed)();
}

}  // namespace

ThemeBuilderViewModel::Operation::Operation(ThemeBuilderViewModel& model) : model_(&model) {
    // Started and counted on creation, so the model is at work from the moment an action begins,
    // before any step has run.
    promise_.start();
    model.workStarted();
}

ThemeBuilderViewModel::Operation::~Operation() {
    // Unended only when the model went first: its counter went with it.
    if (!ended_) promise_.finish();
}

void ThemeBuilderViewModel::Operation::end() {
    // A repeated end must not lower the count twice.
    if (ended_) return;
    ended_ = true;
    // The count goes down before the future finishes, so whoever waits on the future finds the
    // working state already up to date.
    model_->workEnded();
    promise_.finish();
}

ThemeBuilderViewModel::ThemeBuilderViewModel(std::shared_ptr<ThemeService> service,
                                             std::shared_ptr<CatalogService> catalog,
                                             std::shared_ptr<MediaLibraryService> library, BackgroundTask& tasks,
                                             std::chrono::milliseconds savedNoticeDuration, QObject* parent)
    : QObject(parent),
      service_(std::move(service)),
      catalog_(std::move(catalog)),
      library_(std::move(library)),
      tasks_(tasks),
      savedNoticeDuration_(savedNoticeDuration),
      draft_(themebuilder::defaultTheme()),
      savedSnapshot_(themebuilder::defaultTheme()) {
    setObjectName("ThemeBuilderViewModel");
}

ThemeBuilderViewModel::~ThemeBuilderViewModel() = default;

bool ThemeBuilderViewModel::hasUnsavedChanges() const {
    // Compares values and keeps no edit flag: changing the name \"Lobby\" to \"Lobby 2\" counts as
    // unsaved, and typing \"Lobby\" again clears it.
    return !(draft_ == savedSnapshot_) || displayNameDraft_ != savedDisplayName_;
}

// Two empty optionals compare equal, so without the first test no selection and no active theme
// would count as a match.
bool ThemeBuilderViewModel::isSelectedActive() const { return selectedName_ && selectedName_ == activeName_; }

bool ThemeBuilderViewModel::isSelectedFallback() const { return selectedName_ && selectedName_ == fallbackName_; }

void ThemeBuilderViewModel::setDraft(Theme draft) {
    assign(this, draft_, std::move(draft), &ThemeBuilderViewModel::draftChanged);
    // Values such as hasUnsavedChanges are computed on demand and have no signal of their own.
    // Every setter for a field they depend on must therefore emit this after storing.
    Q_EMIT derivedValuesChanged();
}

void ThemeBuilderViewModel::setDisplayNameDraft(std::string displayName) {
    assign(this, displayNameDraft_, std::move(displayName), &ThemeBuilderViewModel::displayNameDraftChanged);
    Q_EMIT derivedValuesChanged();
}

void ThemeBuilderViewModel::setErrorMessage(std::optional<std::string> message) {
    assign(this, errorMessage_, std::move(message), &ThemeBuilderViewModel::errorMessageChanged);
}

void ThemeBuilderViewModel::setRequestedStylingScreenKey(std::optional<std::string> key) {
    assign(this, requestedStylingScreenKey_, std::move(key), &ThemeBuilderViewModel::requestedStylingScreenKeyChanged);
}

void ThemeBuilderViewModel::setArtworkImportSummary(std::optional<std::string> summary) {
    assign(this, artworkImportSummary_, std::move(summary), &ThemeBuilderViewModel::artworkImportSummaryChanged);
}

void ThemeBuilderViewModel::setLibraryImportSummary(std::optional<std::string> summary) {
    assign(this, libraryImportSummary_, std::move(summary), &ThemeBuilderViewModel::libraryImportSummaryChanged);
}

void ThemeBuilderViewModel::setPreviewLanguage(std::optional<std::string> language) {
    assign(this, previewLanguage_, std::move(language), &ThemeBuilderViewModel::previewLanguageChanged);
}

void ThemeBuilderViewModel::setSelectedName(std::optional<std::string> name) {
    assign(this, selectedName_, std::move(name), &ThemeBuilderViewModel::selectedNameChanged);
    Q_EMIT derivedValuesChanged();
}

void ThemeBuilderViewModel::setSavedSnapshot(Theme theme) {
    assign(this, savedSnapshot_, std::move(theme), &ThemeBuilderViewModel::savedSnapshotChanged);
    Q_EMIT derivedValuesChanged();
}

void ThemeBuilderViewModel::setSavedDisplayName(std::string name) {
    assign(this, savedDisplayName_, std::move(name), &ThemeBuilderViewModel::savedDisplayNameChanged);
    Q_EMIT derivedValuesChanged();
}

void ThemeBuilderViewModel::setShowSavedToast(bool shown) {
    assign(this, showSavedToast_, shown, &ThemeBuilderViewModel::showSavedToastChanged);
}

void ThemeBuilderViewModel::workStarted() {
    // Only the edges are reported: two overlapping operations count 1, 2, 1, 0 and emit at the
    // first 1 and at 0.
    if (++pendingOperations_ == 1) Q_EMIT isWorkingChanged();
}

void ThemeBuilderViewModel::workEnded() {
    if (--pendingOperations_ == 0) Q_EMIT isWorkingChanged();
}

std::string ThemeBuilderViewModel::describeFailure(const std::function<void()>& work) {
    // An empty result means the work succeeded. The filesystem handler has to stand first, since
    // that error also derives from std::exception and would be caught by the general one.
    try {
        work();
        return {};
    } catch (const std::filesystem::filesystem_error& error) {
        // Its text names the machine's paths: staff read the cause.
        return error.code().message();
    } catch (const std::exception& error) {
        return error.what();
    }
}

ThemeBuilderViewModel::OperationPtr ThemeBuilderViewModel::begin() { return std::make_shared<Operation>(*this); }

QFuture<void> ThemeBuilderViewModel::finished() {
    // An already finished future for actions with nothing to do, so callers can chain on it as
    // usual and the working state does not flicker.
    QPromise<void> promise;
    promise.start();
    promise.finish();
    return promise.future();
}

ThemeBuilderViewModel::Then ThemeBuilderViewModel::ender(const OperationPtr& operation) {
    // The returned function owns a share of the operation and so keeps it alive until the chain's
    // last step has run.
    return [operation] { operation->end(); };
}

QFuture<void> ThemeBuilderViewModel::refresh() {
    auto operation = begin();
    refreshSteps(operation, ender(operation));
    return operation->future();
}

void ThemeBuilderViewModel::refreshSteps(const OperationPtr& operation, Then then) {
    call(
        [service = service_, catalog = catalog_] {
            // If any of these reads throws, nothing is published and the model keeps its former
            // lists.
            Listings listings;
            if (catalog) {
                listings.packages = catalog->packages();
                listings.templates = catalog->templates();
            }
            service->reloadIndex();
            listings.index = service->currentIndex();
            return listings;
        },
        [this, operation, then](Listings listings) {
            // Both lists are filled in the same branch above, so testing one is enough to read the
            // other.
            if (listings.packages) {
                assign(this, availablePackages_, std::move(*listings.packages),
                       &ThemeBuilderViewModel::availablePackagesChanged);
                assign(this, availableTemplates_, std::move(*listings.templates),
                       &ThemeBuilderViewModel::availableTemplatesChanged);
            }
            assign(this, entries_, std::move(listings.index.themes), &ThemeBuilderViewModel::entriesChanged);
            assign(this, activeName_, std::move(listings.index.activeTheme), &ThemeBuilderViewModel::activeNameChanged);
            assign(this, fallbackName_, std::move(listings.index.fallbackTheme),
                   &ThemeBuilderViewModel::fallbackNameChanged);
            // Waits until entries, active and fallback names are all replaced, because the derived
            // values combine them with the selection.
            Q_EMIT derivedValuesChanged();
            const auto indexed = [this](const std::string& name) {
                return std::any_of(entries_.begin(), entries_.end(),
                                   [&](const ThemeEntry& entry) { return entry.name == name; });
            };
            // A selected theme missing from the index takes its draft and unsaved edits with it.
            // With A and B listed and B selected, a refresh that finds only A resets the draft
            // here and then loads A below.
            if (selectedName_ && !indexed(*selectedName_)) resetToDefaultDraft();
            if (!selectedName_ && !entries_.empty()) {
                // The continuation is handed on instead of being called here as well, so it runs
                // once, after the theme has loaded or failed to load.
                selectSteps(operation, entries_.front().name, then);
                return;
            }
            then();
        },
        then);
}

QFuture<void> ThemeBuilderViewModel::select(const std::string& name) {
    auto operation = begin();
    selectSteps(operation, name, ender(operation));
    return operation->future();
}

void ThemeBuilderViewModel::selectSteps(const OperationPtr& operation, const std::string& name, Then then) {
    // Drawn before the work starts, so the order of requests decides and not the order in which
    // loads finish: after A and then B are asked for, a late A is dropped.
    const auto ticket = selectGeneration_.next();
    call([service = service_, name] { return service->loadTheme(name); },
         [this, operation, name, ticket, then](Theme loaded) {
             // A newer selection has been asked for: this one publishes nothing.
             if (!selectGeneration_.isCurrent(ticket)) {
                 then();
                 return;
             }
             // The folder name stands in when the index has no entry for this theme.
             std::string displayName = name;
             for (const auto& entry : entries_) {
                 if (entry.name == name) {
                     displayName = entry.displayName;
                     break;
                 }
             }
             // The selection is announced before the draft, so a slot on selectedNameChanged still
             // reads the previous theme's draft; the draft signals follow in the lines below.
             setSelectedName(name);
             publishStored(loaded);
             setDisplayNameDraft(displayName);
             setSavedDisplayName(displayName);
             then();
         },
         then);
}

void ThemeBuilderViewModel::publishStored(const Theme& stored) {
    // The converted form goes into both draft and snapshot. Comparing a converted draft with the
    // stored form could show unsaved changes nobody made.
    const Theme editable = themebuilder::withGroupsAsExclusions(stored);
    setDraft(editable);
    setSavedSnapshot(editable);
}

void ThemeBuilderViewModel::resetToDefaultDraft() {
    // Draft and snapshot get the same default and both names become empty, so once this returns
    // nothing counts as unsaved. The index lists are left alone.
    setSelectedName(std::nullopt);
    setDraft(themebuilder::defaultTheme());
    setSavedSnapshot(themebuilder::defaultTheme());
    setDisplayNameDraft({});
    setSavedDisplayName({});
}

std::string ThemeBuilderViewModel::uniqueFolderName(const std::string& base) const {
    // Checked against the entries of the last refresh, not against the disk.
    return themes::uniqueFolderName(base, entries_);
}

QFuture<void> ThemeBuilderViewModel::createNewTheme() {
    return createTheme("NewTheme", "Untitled Theme", themebuilder::defaultTheme());
}

QFuture<void> ThemeBuilderViewModel::createTheme(const std::string& folderBase, const std::string& displayName,
                                                 const Theme& content) {
    auto operation = begin();
    createSteps(operation, uniqueFolderName(folderBase), displayName, content);
    return operation->future();
}

QFuture<void> ThemeBuilderViewModel::createTheme(const ThemePreset& preset) {
    return createTheme(preset.suggestedFolderName, preset.displayName, preset.theme);
}

void ThemeBuilderViewModel::createSteps(const OperationPtr& operation, const std::string& name,
                                        const std::string& displayName, const Theme& content) {
    call([service = service_, name, displayName, content] { return service->createTheme(name, displayName, content); },
         [this, operation, name](const ThemeEntry&) {
             // The refresh comes before the selection because selectSteps looks up the display
             // name in the entries, where the new theme must already be listed.
             refreshSteps(operation, [this, operation, name] { selectSteps(operation, name, ender(operation)); });
         },
         ender(operation));
}

QFuture<void> ThemeBuilderViewModel::duplicateSelected() {
    if (!selectedName_) return finished();
    auto operation = begin();
    const std::string source = *selectedName_;
    // For a theme in folder \"Lobby\" shown as \"Main Lobby\", the copy asks for the folder
    // \"Lobby-Copy\", made unique if taken, and is shown as \"Main Lobby Copy\".
    const std::string name = uniqueFolderName(source + "-Copy");
    std::string displayName = source;
    for (const auto& entry : entries_) {
        if (entry.name == source) {
            displayName = entry.displayName;
            break;
        }
    }
    // The stored theme, as stored: unsaved edits are not copied.
    call([service = service_, source] { return service->loadTheme(source); },
         [this, operation, name, displayName = displayName + " Copy"](const Theme& stored) {
             createSteps(operation, name, displayName, stored);
         },
         ender(operation));
    return operation->future();
}

QFuture<void> ThemeBuilderViewModel::deleteSelected() {
    if (!selectedName_) return finished();
    auto operation = begin();
    call(
        [service = service_, name = *selectedName_] {
            service->deleteTheme(name);
            return true;
        },
        [this, operation](bool) {
            // Cleared before the refresh, so the deleted theme does not stay selected if the
            // refresh fails. If it succeeds, it selects the first theme that remains.
            resetToDefaultDraft();
            refreshSteps(operation, ender(operation));
        },
        ender(operation));
    return operation->future();
}

QFuture<void> ThemeBuilderViewModel::save() {
    if (!selectedName_) return finished();
    auto operation = begin();
    saveSteps(operation, ender(operation));
    return operation->future();
}

void ThemeBuilderViewModel::saveSteps(const OperationPtr& operation, Then then) {
    // Needs a selected theme; both callers check. The normalised form is also put back into the
    // draft, since it becomes the snapshot after the write and a draft left as typed could still
    // differ from it.
    Theme normalised = draft_;
    themebuilder::normaliseForSave(normalised);
    setDraft(normalised);
    const std::optional<std::string> displayName =
        displayNameDraft_ != savedDisplayName_ ? std::optional(displayNameDraft_) : std::nullopt;
    const std::string name = *selectedName_;
    call(
        [service = service_, normalised, displayName, name] {
            service->saveTheme(normalised, name);
            // The display name is written only if it was edited. When either write throws, the
            // snapshot and saved name stay as they were, so the edits still count as unsaved.
            if (displayName) service->setDisplayName(name, *displayName);
            return true;
        },
        [this, operation, normalised, displayName, then](bool) {
            // Only what was written counts as saved: edits made meanwhile stay unsaved.
            setSavedSnapshot(normalised);
            setSavedDisplayName(displayName.value_or(savedDisplayName_));
            // This continuation also runs when the refresh fails: the theme itself has been
            // written by then, so the notice is still right.
            refreshSteps(operation, [this, then] {
                setShowSavedToast(true);
                // The model is the timer's context, so nothing fires after it is destroyed.
                QTimer::singleShot(savedNoticeDuration_, this, [this] { setShowSavedToast(false); });
                then();
            });
        },
        then);
}

void ThemeBuilderViewModel::discardChanges() {
    // Works from memory alone; the theme is not loaded again, so the draft returns to the last
    // load or save.
    setDraft(savedSnapshot_);
    setDisplayNameDraft(savedDisplayName_);
}

QFuture<void> ThemeBuilderViewModel::activateSelected() {
    if (!selectedName_) return finished();
    auto operation = begin();
    // Fixed at the start, so a theme selected while the save is running is not activated in its
    // place.
    const std::string name = *selectedName_;
    const Then activate = [this, operation, name] {
        call(
            [service = service_, name] {
                service->setActiveTheme(name);
                return true;
            },
            [this, operation](bool) { refreshSteps(operation, ender(operation)); }, ender(operation));
    };
    // A failed save still activates the theme as last stored, its message kept.
    if (hasUnsavedChanges()) {
        // The activation is passed as the continuation for success and failure alike. After a
        // successful save it waits for the refresh as well.
        saveSteps(operation, activate);
    } else {
        activate();
    }
    return operation->future();
}

QFuture<void> ThemeBuilderViewModel::setSelectedAsFallback() {
    if (!selectedName_) return finished();
    auto operation = begin();
    call(
        [service = service_, name = *selectedName_] {
            service->setFallbackTheme(name);
            return true;
        },
        [this, operation](bool) { refreshSteps(operation, ender(operation)); }, ender(operation));
    return operation->future();
}

QFuture<void> ThemeBuilderViewModel::clearFallback() {
    auto operation = begin();
    call(
        [service = service_] {
            // An empty name removes the fallback. No selection is needed, as the setting belongs
            // to the index and not to one theme.
            service->setFallbackTheme(std::nullopt);
            return true;
        },
        [this, operation](bool) { refreshSteps(operation, ender(operation)); }, ender(operation));
    return operation->future();
}

std::vector<std::string> ThemeBuilderViewModel::packageGraphicPlus() const {
    // Worked out from the draft at each call, so unsaved edits are included.
    return themebuilder::packageGraphicPlus(draft_);
}

}  // namespace mevo
