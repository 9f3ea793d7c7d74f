/*
 * Runs uploads one at a time by having each finished upload call uploadNext() again, until the
 * list is used up, an error arrives or the model is gone.
 */
#include "ui/themebuilder/editor/SequentialUploads.h"

#include "ui/common/ThenWhileAlive.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"

namespace mevo {

SequentialUploads::SequentialUploads(ThemeBuilderViewModel& model, Upload upload, QObject* parent)
    : QObject(parent), model_(&model), upload_(std::move(upload)) {
    // Heard as it is set: an error still standing from before is not this file's.
    connect(&model, &ThemeBuilderViewModel::errorMessageChanged, this, [this] {
        if (isRunning() && model_ && model_->errorMessage()) refused_ = true;
    });
}

void SequentialUploads::start(std::vector<std::filesystem::path> files) {
    if (isRunning() || files.empty()) return;
    files_ = std::move(files);
    next_ = 0;
    uploadNext();
}

void SequentialUploads::uploadNext() {
    if (!model_ || next_ >= files_.size()) {
        files_.clear();
        next_ = 0;
        Q_EMIT progressChanged();
        return;
    }
    // Advancing before the upload starts makes current() count from 1: the first of three files
    // reports 1.
    const auto file = files_[next_++];
    refused_ = false;
    Q_EMIT progressChanged();
    QPointer<SequentialUploads> self(this);
    thenWhileAlive(upload_(*model_, file), this, [self] {
        if (self) self->uploaded();
    });
}

void SequentialUploads::uploaded() {
    // Jumping to the end makes uploadNext() take its finishing branch, which clears the list and
    // signals.
    if (refused_) next_ = files_.size();
    uploadNext();
}

}  // namespace mevo
