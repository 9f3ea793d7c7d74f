/*
 * Keeps libraryAssets_ as a copy of the library's index and reads it anew after each change. Every
 * change runs its work on the service first, then libraryReloadSteps replaces the copy and signals
 * it, and only then does the operation end. library_ may be null, and the methods that would use
 * it then return a finished future. Placing an asset is the exception: it leaves the library alone
 * and hands the file to setScreenArtwork, with that method's rule about unsaved edits.
 */
#include "models/themebuilder/LibraryAssetLists.h"
#include "models/themebuilder/ThemeBuilderTexts.h"
#include "platform/LocaleCollator.h"
#include "services/media/MediaLibraryService.h"
#include "services/themes/ThemeService.h"
#include "ui/common/ThenWhileAlive.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"

// The media library: its assets as last read, the lists derived from them, and the changes
// staff make to it.
namespace mevo {
namespace fs = std::filesystem;

QFuture<void> ThemeBuilderViewModel::reloadLibrary() {
    if (!library_) return finished();
    auto operation = begin();
    libraryReloadSteps(operation, ender(operation));
    return operation->future();
}

// Runs inside an operation the caller has begun and must end through `then`. `then` is passed for
// success and for failure alike, so a failed reload still lets the caller finish, with the
// previous assets kept. On success the assets are replaced before the signal, so listeners read
// the new ones.
void ThemeBuilderViewModel::libraryReloadSteps(const OperationPtr& operation, Then then) {
    call([library = library_] { return library->reloadIndex(); },
         [this, operation, then](std::vector<MediaAsset> assets) {
             libraryAssets_ = std::move(assets);
             Q_EMIT libraryAssetsChanged();
             then();
         },
         then);
}

// Worked out from the last reload on each call and not stored, so a list obtained earlier goes
// stale once libraryAssetsChanged is emitted.
std::vector<MediaAsset> ThemeBuilderViewModel::libraryAssetsForSlot(const std::string& slotKey) const {
    return themebuilder::libraryAssetsForSlot(libraryAssets_, slotKey);
}

std::vector<std::string> ThemeBuilderViewModel::librarySets() const {
    return themebuilder::librarySets(libraryAssets_, LocaleCollator());
}

// For changes whose result nobody needs. `work` runs after this method may have returned, so it
// must own what it captures. If it fails, the operation ends without a reload.
QFuture<void> ThemeBuilderViewModel::libraryChange(std::function<void(MediaLibraryService&)> work) {
    if (!library_) return finished();
    auto operation = begin();
    call(
        [library = library_, work = std::move(work)] {
            work(*library);
            return true;
        },
        [this, operation](bool) { libraryReloadSteps(operation, ender(operation)); }, ender(operation));
    return operation->future();
}

// Has its own steps instead of using libraryChange because the summary needs the counts and set
// name from the result. The summary is set after the reload, when the assets it speaks of can
// already be listed.
QFuture<void> ThemeBuilderViewModel::importLibraryFolder(const fs::path& folder) {
    if (!library_) return finished();
    auto operation = begin();
    call([library = library_, folder] { return library->ingestFolder(folder); },
         [this, operation](const MediaIngestResult& result) {
             libraryReloadSteps(operation, [this, operation, result] {
                 setLibraryImportSummary(themebuilder::libraryImportSummary(static_cast<std::size_t>(result.added),
                                                                            result.setName, result.skipped.size()));
                 operation->end();
             });
         },
         ender(operation));
    return operation->future();
}

QFuture<void> ThemeBuilderViewModel::addUploadedImageToLibrary(const fs::path& image, const std::string& slotKey,
                                                               const std::optional<std::string>& language) {
    // The returned value is dropped: the reload that follows brings the new asset in with the
    // rest.
    return libraryChange(
        [=](MediaLibraryService& library) { (void)library.addUploadedImage(image, slotKey, language); });
}

QFuture<void> ThemeBuilderViewModel::removeLibraryAsset(const std::string& id) {
    return libraryChange([id](MediaLibraryService& library) { library.deleteAsset(id); });
}

QFuture<void> ThemeBuilderViewModel::deleteLibrarySet(const std::string& setName) {
    return libraryChange([setName](MediaLibraryService& library) { library.deleteSet(setName); });
}

// Three steps in one operation: list the theme's image files, add them to the library as a set,
// reload. A failure in either of the first two ends the operation there, with no summary.
QFuture<void> ThemeBuilderViewModel::addThemeArtworkToLibrary() {
    if (!library_ || !selectedName_) return finished();
    auto operation = begin();
    // The theme as stored, not the draft.
    call([service = service_, name = *selectedName_] { return service->screenImageFiles(name); },
         [this, operation](const std::vector<ScreenImageFile>& files) {
             // No further call follows on this path, so the operation has to be ended by hand, or
             // a caller would wait for good.
             if (files.empty()) {
                 setErrorMessage(themebuilder::noThemeArtworkText(displayNameDraft_));
                 operation->end();
                 return;
             }
             std::vector<MediaAssetSource> sources;
             for (const auto& file : files) sources.push_back({file.url, file.slotKey, file.language});
             // The set gets the display name as it stands when the files have been listed, which
             // can differ from the name at the click.
             call([library = library_, sources, setName = displayNameDraft_] {
                      return library->addAssets(sources, setName);
                  },
                  [this, operation](int added) {
                      libraryReloadSteps(operation, [this, operation, added] {
                          // The name as edited by now: the summary names what staff see.
                          setLibraryImportSummary(themebuilder::themeArtworkLibrarySummary(
                              static_cast<std::size_t>(added), displayNameDraft_));
                          operation->end();
                      });
                  },
                  ender(operation));
         },
         ender(operation));
    return operation->future();
}

QFuture<void> ThemeBuilderViewModel::placeLibraryAsset(const MediaAsset& asset, const std::string& slotKey,
                                                       const std::optional<std::string>& language) {
    if (!library_) return finished();
    auto operation = begin();
    call([library = library_, asset] { return library->fileURL(asset); },
         [this, operation, slotKey, language](const std::optional<fs::path>& file) {
             if (!file) {
                 setErrorMessage(themebuilder::kMissingLibraryFileText);
                 operation->end();
                 return;
             }
             // setScreenArtwork opens an operation of its own, and this outer one stays open until
             // that future finishes. If unsaved edits make it refuse, its future is already
             // finished, so this operation ends too and the refusal stays as the error message.
             thenWhileAlive(setScreenArtwork(*file, slotKey, language), this, [operation] { operation->end(); });
         },
         ender(operation));
    return operation->future();
}

}  // namespace mevo
