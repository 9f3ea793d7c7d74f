/*
 * Shows the selected theme's background images as a strip of tiles and uploads new ones. A change
 * in the model leads to showDraft, which rebuilds tiles if the names changed and has lookUpFiles
 * find their paths in the background; the result comes back through showDraft again. Uploads form
 * a queue handled one file at a time by uploadNext and uploaded, which pauses while the model
 * holds an error and resumes once that is cleared. Tier choices and removals go from the tiles to
 * the model.
 */
#include "ui/themebuilder/BackgroundsSection.h"

#include <QFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "models/themebuilder/BackgroundTiers.h"
#include "services/themes/ThemeService.h"
#include "ui/common/DialogPresenter.h"
#include "ui/common/ScaledImageLoader.h"
#include "ui/common/ThenWhileAlive.h"
#include "ui/themebuilder/AddTile.h"
#include "ui/themebuilder/BackgroundTile.h"
#include "ui/themebuilder/CaptionText.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/ThemeDraftEdit.h"

namespace mevo {

// model, tasks and dialogs are kept as references and must outlive the section. One image loader,
// a child of the section, serves all tiles.
BackgroundsSection::BackgroundsSection(ThemeBuilderViewModel& model, std::shared_ptr<ThemeService> service,
                                       BackgroundTask& tasks, DialogPresenter& dialogs, QWidget* parent)
    : QWidget(parent), model_(model), service_(std::move(service)), tasks_(tasks), dialogs_(dialogs) {
    setObjectName("BackgroundsSection");
    images_ = new ScaledImageLoader(tasks_, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    emptyNotice_ = captionText(tr("No backgrounds uploaded yet \u2014 kiosks hide the feature until at least one "
                                  "exists."),
                               TextTone::orange, this);
    emptyNotice_->setObjectName("noBackgroundsNotice");
    column->addWidget(emptyNotice_);

    auto* scroll = scroll_ = new QScrollArea(this);
    scroll->setObjectName("backgroundsScroll");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* strip = new QWidget(scroll);
    strip->setObjectName("backgroundsStrip");
    strip->setAutoFillBackground(false);
    tileRow_ = new QHBoxLayout(strip);
    tileRow_->setContentsMargins(0, 0, 0, 4);
    tileRow_->setSpacing(12);
    addTile_ = new AddTile(BackgroundTile::kImageSize, strip);
    addTile_->setAccessibleName(tr("Add backgrounds"));
    connect(addTile_, &AddTile::clicked, this, &BackgroundsSection::chooseFiles);
    // The Add tile and the stretch come first; showDraft inserts tiles at indexes 0, 1 and so on,
    // which keeps both behind them.
    tileRow_->addWidget(addTile_, 0, Qt::AlignTop);
    tileRow_->addStretch(1);
    scroll->setWidget(strip);
    scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(scroll);

    progress_ = new QWidget(this);
    progress_->setObjectName("uploadProgress");
    auto* progressRow = new QHBoxLayout(progress_);
    progressRow->setContentsMargins(0, 0, 0, 0);
    progressRow->setSpacing(8);
    busy_ = new QProgressBar(progress_);
    busy_->setObjectName("backgroundsBusyIndicator");
    // An empty range makes the bar show activity without a percentage.
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->setFixedSize(64, 6);
    busy_->setAccessibleName(tr("Working"));
    progressRow->addWidget(busy_);
    progressText_ = captionText({}, TextTone::secondary, progress_);
    progressText_->setObjectName("uploadProgressText");
    progressRow->addWidget(progressText_, 1);
    progress_->hide();
    column->addWidget(progress_);

    column->addWidget(captionText(tr("Match the photo orientation \u2014 backgrounds are scaled to fill the photo. "
                                     "1920\u00D71280 or larger JPG/PNG recommended."),
                                  TextTone::secondary, this));

    connect(&model_, &ThemeBuilderViewModel::draftChanged, this, &BackgroundsSection::showDraft);
    connect(&model_, &ThemeBuilderViewModel::selectedNameChanged, this, &BackgroundsSection::showDraft);
    connect(&model_, &ThemeBuilderViewModel::isWorkingChanged, this, &BackgroundsSection::showProgress);
    // Resumes the queue once the error of a failed upload is cleared. The flag is needed because
    // the model's error can change for other reasons, and those must not start the next file.
    connect(&model_, &ThemeBuilderViewModel::errorMessageChanged, this, [this] {
        if (!waitingForAlert_ || model_.errorMessage()) return;
        waitingForAlert_ = false;
        uploadNext();
    });
    showDraft();
}

// Runs for draft and selection changes and again when a lookup lands. That second run does not
// loop, because lookUpFiles returns at once for names it has already looked up.
void BackgroundsSection::showDraft() {
    lookUpFiles();
    const Theme& draft = model_.draft();
    const auto names = draft.backgroundImages.value_or(Theme::Strings{});
    emptyNotice_->setVisible(names.empty());

    // Tiles are kept while the names match in number and order; going from a, b to b, a rebuilds
    // them. Choosing a tier leaves the names alone, so the tile whose signal is being handled is
    // not deleted under it.
    bool same = tiles_.size() == names.size();
    for (std::size_t index = 0; same && index < names.size(); ++index) same = tiles_[index]->fileName() == names[index];
    if (!same) {
        // Deleting a tile also removes it from the layout, so the indexes used below start from 0
        // again.
        for (auto* tile : tiles_) delete tile;
        tiles_.clear();
        auto* strip = addTile_->parentWidget();
        for (std::size_t index = 0; index < names.size(); ++index) {
            auto* tile = new BackgroundTile(names[index], *images_, strip);
            connect(tile, &BackgroundTile::tierChosen, this, [this](const std::string& file, const std::string& tier) {
                editDraft(model_, [&](Theme& theme) { themebuilder::assignTier(theme, file, tier); });
            });
            connect(tile, &BackgroundTile::removeClicked, this,
                    [this](const std::string& file) { model_.removeBackground(file); });
            tileRow_->insertWidget(static_cast<int>(index), tile, 0, Qt::AlignTop);
            tiles_.push_back(tile);
        }
        // The Add tile after the tiles, as they are shown.
        if (!tiles_.empty()) setTabOrder(tiles_.back(), addTile_);
    }
    // The strip scrolls sideways only: the area is as high as the tiles and the scroll bar.
    scroll_->setFixedHeight(scroll_->widget()->sizeHint().height() + scroll_->horizontalScrollBar()->sizeHint().height());
    for (auto* tile : tiles_) {
        // A name with no file, or whose lookup is still running, gets no path and so shows the
        // placeholder.
        const auto found = files_.find(tile->fileName());
        tile->showDraft(draft, found == files_.end() ? std::nullopt : std::optional(found->second));
    }
}

// Remembers the last theme and names asked for and starts a lookup only when either differs.
void BackgroundsSection::lookUpFiles() {
    const auto& names = model_.draft().backgroundImages;
    const auto& theme = model_.selectedName();
    if (lookedUp_ && lookedUp_->first == theme && lookedUp_->second == names) return;
    // Another theme's files share no name with this one's.
    if (lookedUp_ && lookedUp_->first != theme) files_.clear();
    // Recorded before the task starts, so further draft changes during the lookup do not start it
    // again. With the same theme, the old paths stay in use until the new result replaces them.
    lookedUp_.emplace(theme, names);
    if (!theme || !names || names->empty()) {
        lookups_.next();  // an older lookup still running must not land
        files_.clear();
        return;
    }
    tasks_.runLatest(
        this, lookups_,
        [service = service_, theme = *theme, names = *names] {
            // Runs off the UI thread and therefore works on copies, touching no member; the shared
            // pointer keeps the service alive meanwhile. Names without a file are left out of the
            // result.
            Files found;
            for (const auto& name : names) {
                if (auto file = service->assetURL(name, theme)) found.emplace(name, std::move(*file));
            }
            return found;
        },
        [this](Files found) {
            files_ = std::move(found);
            showDraft();
        });
}

// Does nothing while a queue is running, and a cancelled dialog leaves everything as it was.
void BackgroundsSection::chooseFiles() {
    if (isUploading()) return;
    OpenFilesRequest panel;
    panel.title = tr("Add Backgrounds");
    panel.nameFilters = {tr("PNG or JPEG images (*.png *.PNG *.jpg *.JPG *.jpeg *.JPEG)")};
    panel.allowsMultiple = true;
    auto chosen = dialogs_.openFiles(this, panel);
    if (chosen.empty()) return;
    uploads_ = std::move(chosen);
    nextUpload_ = 0;
    uploadNext();
}

// nextUpload_ is raised as the file is taken, so it is also the number shown. With three files it
// goes from 0 to 1 for "Uploading 1 of 3"; after the third it is 3, and the next call ends the
// queue.
void BackgroundsSection::uploadNext() {
    if (nextUpload_ >= uploads_.size()) {
        // Emptied before showProgress, because isUploading() is judged by this list.
        uploads_.clear();
        nextUpload_ = 0;
        showProgress();
        return;
    }
    const auto file = uploads_[nextUpload_++];
    showProgress();
    thenWhileAlive(model_.uploadBackground(file), this, [this] { uploaded(); });
}

// With an error set, the queue stops here and the errorMessageChanged handler continues it. Even
// after the last file, isUploading() stays true until that error is cleared.
void BackgroundsSection::uploaded() {
    if (model_.errorMessage()) {
        waitingForAlert_ = true;
        return;
    }
    uploadNext();
}

void BackgroundsSection::showProgress() {
    const bool uploading = isUploading();
    addTile_->setEnabled(!uploading);
    // The bar also shows for other work of the model; the counting text belongs to uploads alone.
    progress_->setVisible(uploading || model_.isWorking());
    progressText_->setVisible(uploading);
    if (uploading) {
        progressText_->setText(tr("Uploading %1 of %2\u2026").arg(nextUpload_).arg(uploads_.size()));
    }
}

}  // namespace mevo
