/*
 * Runs the theme service's file work and brings the results back into the view model. Changes to
 * the selected theme pass through guardedChange, which refuses while edits are unsaved, then
 * stores, publishes the result to the draft and refreshes before the operation ends. Imports
 * refresh first and then select the theme they produced. Look-ups open no operation: they answer
 * through a promise of their own, with an empty result when nothing is found or the work fails.
 * The work itself captures the service and copies of its arguments, not the view model, whose
 * state is touched in the steps that follow.
 */
#include <QPromise>

#include "models/themebuilder/ThemeBuilderTexts.h"
#include "models/themebuilder/ThemeDrafts.h"
#include "services/themes/ThemeService.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"

// The operations on a theme's stored files, bundles and artwork folders, and the look-ups of
// the files the draft names.
namespace mevo {
namespace fs = std::filesystem;

namespace {

// Gives early returns a future that has already finished with a value. The result lives in state
// shared with the future, so the promise may go out of scope here. Without finish(), its
// destructor would cancel the future instead.
template <typename T>
QFuture<T> readyFuture(T value) {
    QPromise<T> promise;
    promise.start();
    promise.addResult(std::move(value));
    promise.finish();
    return promise.future();
}

}  // namespace

// `before` is the saved snapshot from when the work was handed over. A draft still equal to it can
// be replaced by the stored theme whole; one edited since then has to be merged.
void ThemeBuilderViewModel::publishChange(const Theme& before, const Theme& stored) {
    const Theme editable = themebuilder::withGroupsAsExclusions(stored);
    if (draft_ == before) {
        publishStored(stored);
        return;
    }
    // Edits typed while the store worked stay on the draft beside what the store changed.
    Theme merged = draft_;
    // Takes over the differences between `before` and the stored theme. If an upload added a
    // background while staff retyped a title, the merge has both the new background and the new
    // title.
    merged.adoptChanges(before, editable);
    setDraft(std::move(merged));
    // The snapshot is the stored theme and not the merge, so edits typed meanwhile still differ
    // from it and count as unsaved.
    setSavedSnapshot(editable);
}

// The common path of the changes below. Without a selected theme nothing happens and no message is
// set; with unsaved edits `refusal` becomes the error message. Both return a finished future, so a
// finished future alone does not tell that the change was made.
QFuture<void> ThemeBuilderViewModel::guardedChange(const char* refusal, Change change) {
    if (!selectedName_) return finished();
    if (hasUnsavedChanges()) {
        setErrorMessage(refusal);
        return finished();
    }
    auto operation = begin();
    // A copy, because selectedName_ can change while the work runs. The work and the check after
    // it must both mean the theme selected now.
    const std::string name = *selectedName_;
    call([service = service_, name, change = std::move(change)] { return change(*service, name); },
         [this, operation, name, before = savedSnapshot_](const Theme& stored) {
             // Another theme selected meanwhile keeps its own draft.
             if (selectedName_ == name) publishChange(before, stored);
             // Runs whichever theme is selected by now, since the stored theme has changed in
             // either case. The operation ends after the refresh, so a caller waiting on the
             // future also waits for that.
             refreshSteps(operation, ender(operation));
         },
         ender(operation));
    return operation->future();
}

QFuture<void> ThemeBuilderViewModel::setScreenArtwork(const fs::path& image, const std::string& slotKey,
                                                      const std::optional<std::string>& language) {
    // The lambda copies the path, key and language: the caller's references may be gone by the
    // time the work runs. The other changes below capture by value for the same reason.
    return guardedChange("Save or discard your edits before changing screen artwork.",
                         [=](ThemeService& service, const std::string& theme) {
                             return service.setScreenImage(image, slotKey, language, theme);
                         });
}

QFuture<void> ThemeBuilderViewModel::removeScreenArtwork(const std::string& slotKey,
                                                         const std::optional<std::string>& language) {
    return guardedChange("Save or discard your edits before changing screen artwork.",
                         [=](ThemeService& service, const std::string& theme) {
                             return service.removeScreenImage(slotKey, language, theme);
                         });
}

QFuture<void> ThemeBuilderViewModel::setElementHidden(const std::string& slotKey, bool hidden) {
    return guardedChange("Save or discard your edits before hiding or showing elements.",
                         [=](ThemeService& service, const std::string& theme) {
                             return service.setSlotHidden(slotKey, hidden, theme);
                         });
}

QFuture<void> ThemeBuilderViewModel::uploadSlotImage(const fs::path& image, ThemeImageSlot slot) {
    return guardedChange(
        "Save or discard your color/copy edits before uploading an image.",
        [=](ThemeService& service, const std::string& theme) { return service.setImage(image, slot, theme); });
}

QFuture<void> ThemeBuilderViewModel::removeSlotImage(ThemeImageSlot slot) {
    return guardedChange("Save or discard your color/copy edits before removing an image.",
                         [=](ThemeService& service, const std::string& theme) { return service.removeImage(slot, theme); });
}

QFuture<void> ThemeBuilderViewModel::uploadBackground(const fs::path& image) {
    return guardedChange(
        "Save or discard your edits before uploading a background.",
        [=](ThemeService& service, const std::string& theme) { return service.addBackground(image, theme); });
}

QFuture<void> ThemeBuilderViewModel::removeBackground(const std::string& fileName) {
    return guardedChange(
        "Save or discard your edits before removing a background.",
        [=](ThemeService& service, const std::string& theme) { return service.removeBackground(fileName, theme); });
}

QFuture<void> ThemeBuilderViewModel::uploadSplashVideo(const fs::path& video) {
    return guardedChange(
        "Save or discard your edits before uploading a video.",
        [=](ThemeService& service, const std::string& theme) { return service.setSplashVideo(video, theme); });
}

QFuture<void> ThemeBuilderViewModel::removeSplashVideo() {
    return guardedChange("Save or discard your edits before removing the video.",
                         [](ThemeService& service, const std::string& theme) { return service.removeSplashVideo(theme); });
}

QFuture<void> ThemeBuilderViewModel::uploadCarouselImage(const fs::path& image) {
    return guardedChange(
        "Save or discard your edits before uploading a carousel image.",
        [=](ThemeService& service, const std::string& theme) { return service.addCarouselImage(image, theme); });
}

QFuture<void> ThemeBuilderViewModel::removeCarouselImage(const std::string& fileName) {
    return guardedChange(
        "Save or discard your edits before removing a carousel image.",
        [=](ThemeService& service, const std::string& theme) { return service.removeCarouselImage(fileName, theme); });
}

QFuture<void> ThemeBuilderViewModel::uploadPackageGraphic(const fs::path& image, const std::string& plu) {
    return guardedChange(
        "Save or discard your color/copy edits before uploading an image.",
        [=](ThemeService& service, const std::string& theme) { return service.setPackageGraphic(image, plu, theme); });
}

QFuture<void> ThemeBuilderViewModel::removePackageGraphic(const std::string& plu) {
    return guardedChange(
        "Save or discard your color/copy edits before removing an image.",
        [=](ThemeService& service, const std::string& theme) { return service.removePackageGraphic(plu, theme); });
}

// Unsaved edits do not stop an export, unlike the changes above, because it neither writes nor
// replaces the draft.
QFuture<void> ThemeBuilderViewModel::exportSelectedBundle(const fs::path& destination) {
    if (!selectedName_) return finished();
    auto operation = begin();
    // Written from the theme as stored, not from the draft.
    call(
        [service = service_, name = *selectedName_, destination] {
            service->exportBundle(name, destination);
            // exportBundle yields nothing to pass on, so this value stands for "done" and the next
            // step ignores it.
            return true;
        },
        [operation](bool) { operation->end(); }, ender(operation));
    return operation->future();
}

QFuture<void> ThemeBuilderViewModel::importBundle(const fs::path& bundle) {
    auto operation = begin();
    call([service = service_, bundle] { return service->importBundle(bundle); },
         [this, operation](const std::string& name) {
             // The theme may be new with this import, so the refresh comes before the selection of
             // the name the service returned.
             refreshSteps(operation, [this, operation, name] { selectSteps(operation, name, ender(operation)); });
         },
         ender(operation));
    return operation->future();
}

// Refresh, selection and summary follow one another, and the operation is ended by hand after the
// summary. A caller waiting on the future thus finds the summary set; a failed import ends without
// one.
QFuture<void> ThemeBuilderViewModel::importArtworkFolder(const fs::path& folder) {
    auto operation = begin();
    call([service = service_, folder] { return service->importArtworkFolder(folder); },
         [this, operation](const ArtworkImportResult& result) {
             refreshSteps(operation, [this, operation, result] {
                 selectSteps(operation, result.themeName, [this, operation, result] {
                     setArtworkImportSummary(themebuilder::artworkImportSummary(
                         result.filesImported, result.slotCount, result.themeName, result.skippedFiles.size()));
                     operation->end();
                 });
             });
         },
         ender(operation));
    return operation->future();
}

// Finishes at once with no path when no theme is selected or no file is named. The theme and file
// names are copied before the work starts, so a later selection does not alter a look-up under
// way.
QFuture<ThemeBuilderViewModel::Lookup> ThemeBuilderViewModel::lookUp(std::optional<std::string> fileName) {
    if (!selectedName_ || !fileName) return readyFuture<Lookup>(std::nullopt);
    // Shared because the success and the failure step both need it and a QPromise can be moved but
    // not copied.
    auto promise = std::make_shared<QPromise<Lookup>>();
    promise->start();
    tasks_.run(
        this, [service = service_, name = *selectedName_, file = *fileName] { return service->assetURL(file, name); },
        [promise](Lookup url) {
            promise->addResult(std::move(url));
            promise->finish();
        },
        // Found nothing: a waiting caller goes on.
        [promise](const QString&) {
            promise->addResult(Lookup());
            promise->finish();
        });
    return promise->future();
}

// The file name comes from the draft, but the file is looked for under the selected theme's name.
QFuture<ThemeBuilderViewModel::Lookup> ThemeBuilderViewModel::slotImageURL(ThemeImageSlot slot) {
    return lookUp(imageField(draft_, slot));
}

// A draft without package graphics and a PLU without an entry both leave `file` empty, which
// lookUp answers at once.
QFuture<ThemeBuilderViewModel::Lookup> ThemeBuilderViewModel::packageGraphicURL(const std::string& plu) {
    std::optional<std::string> file;
    if (draft_.packageGraphics) {
        if (auto found = draft_.packageGraphics->find(plu); found != draft_.packageGraphics->end()) file = found->second;
    }
    return lookUp(file);
}

// Resolves all keys in one background task. A key for which no file is found is left out of the
// map, so callers must test for presence and not for an empty path.
QFuture<std::map<std::string, fs::path>> ThemeBuilderViewModel::screenArtworkURLs(
    const std::vector<std::string>& slotKeys, const std::optional<std::string>& language, bool fallBackToBase) {
    using Urls = std::map<std::string, fs::path>;
    if (!selectedName_ || slotKeys.empty()) return readyFuture(Urls{});
    // The file names to try per key, in order, taken from the draft now.
    std::vector<std::pair<std::string, std::vector<std::string>>> wanted;
    const auto& images = draft_.screenImages;
    for (const auto& key : slotKeys) {
        std::vector<std::string> names;
        // Without a map there is no end() to compare with, so the iterator is a placeholder and
        // the next condition tests `images` first.
        const auto entry = images ? images->find(key) : std::map<std::string, ThemeScreenImage>::const_iterator();
        if (images && entry != images->end()) {
            const auto& image = entry->second;
            // With "es", a Spanish file and fallback on, the names are the Spanish file, then the
            // base file. Without a Spanish file only the base file is tried, and with fallback off
            // nothing is. No language, or one other than "es" and "fr", picks the base file
            // directly.
            const std::optional<std::string> variant =
                language == "es" ? image.es : language == "fr" ? image.fr : std::optional(image.file);
            if (variant) names.push_back(*variant);
            if (fallBackToBase && language) names.push_back(image.file);
        }
        wanted.emplace_back(key, std::move(names));
    }
    auto promise = std::make_shared<QPromise<Urls>>();
    promise->start();
    tasks_.run(
        this,
        [service = service_, theme = *selectedName_, wanted = std::move(wanted)] {
            Urls urls;
            for (const auto& [key, names] : wanted) {
                for (const auto& name : names) {
                    // The first name that resolves wins. A variant named in the draft whose file
                    // is not found therefore still falls back to the base file if that follows in
                    // the list.
                    if (auto url = service->assetURL(name, theme)) {
                        urls.emplace(key, *url);
                        break;
                    }
                }
            }
            return urls;
        },
        [promise](Urls urls) {
            promise->addResult(std::move(urls));
            promise->finish();
        },
        [promise](const QString&) {
            promise->addResult(Urls());
            promise->finish();
        });
    return promise->future();
}

}  // namespace mevo
