/*
 * Runs two model operations one after the other and joins them into one future: the shared promise
 * travels through both callbacks and is finished in the inner one.
 */
#include "ui/themebuilder/advanced/inspector/ArtworkUpload.h"

#include <QPromise>
#include <memory>

#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/advanced/inspector/FutureWatch.h"

namespace mevo {

QFuture<void> uploadArtwork(ThemeBuilderViewModel& model, const std::filesystem::path& file,
                            const std::string& slotKey, const std::optional<std::string>& language) {
    if (!model.library()) return model.setScreenArtwork(file, slotKey, language);
    // Dropped unfinished (the model gone), the promise still finishes its future.
    auto both = std::make_shared<QPromise<void>>();
    both->start();
    QFuture<void> finished = both->future();
    ThemeBuilderViewModel* owner = &model;
    // File, slot and language are captured by copy, as the caller's references may be gone when
    // the library step ends.
    afterFinished(owner, model.addUploadedImageToLibrary(file, slotKey, language), [owner, file, slotKey, language, both] {
        afterFinished(owner, owner->setScreenArtwork(file, slotKey, language), [both] { both->finish(); });
    });
    return finished;
}

}  // namespace mevo
