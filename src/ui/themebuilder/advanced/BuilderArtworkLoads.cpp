/*
 * Boils the selection and the model's state down to two string keys and starts a load when its key
 * differs from the last one. Each start advances a TaskGeneration, so a slow result from an
 * earlier start is recognised as old and dropped. The selected slot's file and the library
 * thumbnails arrive separately, and inspectorLoaded is emitted for each.
 */
#include "ui/themebuilder/advanced/BuilderArtworkLoads.h"

#include <QFuture>

#include "models/themebuilder/BuilderLoadKeys.h"
#include "models/themebuilder/ScreenTabs.h"
#include "services/media/MediaLibraryService.h"
#include "ui/common/ThenWhileAlive.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"

namespace mevo {

BuilderArtworkLoads::BuilderArtworkLoads(ThemeBuilderViewModel& model, BackgroundTask& tasks, QObject* parent)
    : QObject(parent), model_(model), tasks_(tasks) {}

// On the first call both stored keys are empty, so both loads start. The slot, inspector language
// and asset count enter the inspector key alone: going from 4 to 5 assets leaves the canvas load
// as it is.
void BuilderArtworkLoads::refresh(const themebuilder::BuilderSelection& selection) {
    using namespace themebuilder;
    const auto canvasKey =
        canvasLoadKey(model_.selectedName(), selection.screenKey(), model_.draft(), model_.previewLanguage());
    const auto inspectorKey = inspectorLoadKey(canvasKey, selection.slot(),
                                               std::string(rawValue(selection.inspectorLanguage())),
                                               model_.libraryAssets().size());
    if (canvasKey != canvasKey_) {
        canvasKey_ = canvasKey;
        loadCanvas(selection);
    }
    if (inspectorKey != inspectorKey_) {
        // Stored before the load because loadInspector can emit inspectorLoaded at once; a
        // listener that calls refresh again then finds the key unchanged.
        inspectorKey_ = inspectorKey;
        loadInspector(selection);
    }
}

// slotURLs_ keeps the previous files until the new ones arrive.
void BuilderArtworkLoads::loadCanvas(const themebuilder::BuilderSelection& selection) {
    const auto ticket = canvasGeneration_.next();
    const auto& screen = themebuilder::selectedBuilderScreen(selection.screenKey());
    thenWhileAlive(
        model_.screenArtworkURLs(themebuilder::canvasSlots(screen), model_.previewLanguage(), true), this,
        [this, ticket](Files files) {
            if (!canvasGeneration_.isCurrent(ticket)) return;
            slotURLs_ = std::move(files);
            Q_EMIT canvasLoaded();
        });
}

void BuilderArtworkLoads::loadInspector(const themebuilder::BuilderSelection& selection) {
    const auto ticket = inspectorGeneration_.next();
    const auto& slot = selection.slot();
    if (!slot) {
        // No thumbnail task starts on this path, so the generation is advanced by hand; otherwise
        // thumbnails still on their way could refill the map cleared below.
        thumbGeneration_.next();
        inspectorCurrentURL_.reset();
        assetThumbURLs_.clear();
        Q_EMIT inspectorLoaded();
        return;
    }
    // The slot is captured by value, since the reference points into a selection that may have
    // changed before the files arrive. A slot without a file resets the current one.
    thenWhileAlive(
        model_.screenArtworkURLs({*slot}, themebuilder::languageCode(selection.inspectorLanguage()), false), this,
        [this, ticket, slot = *slot](Files files) {
            if (!inspectorGeneration_.isCurrent(ticket)) return;
            const auto found = files.find(slot);
            inspectorCurrentURL_ = found != files.end() ? std::optional(found->second) : std::nullopt;
            Q_EMIT inspectorLoaded();
        });
    // The library and asset list are captured up front, so the work does not read the model.
    // Assets without a file are left out, and without a library the map is empty.
    tasks_.runLatest(
        this, thumbGeneration_,
        [library = model_.library(), assets = model_.libraryAssetsForSlot(*slot)] {
            Files thumbs;
            if (!library) return thumbs;
            for (const auto& asset : assets) {
                if (auto file = library->fileURL(asset)) thumbs.emplace(asset.id, *file);
            }
            return thumbs;
        },
        [this](Files thumbs) {
            assetThumbURLs_ = std::move(thumbs);
            Q_EMIT inspectorLoaded();
        });
}

}  // namespace mevo
