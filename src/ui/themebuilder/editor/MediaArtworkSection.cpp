/*
 * Lays out the media cards of the theme editor and keeps them in step with the view model. User
 * actions go out through the model or changeDraft; signals from the model lead back to refresh,
 * which copies the state into the widgets, and new image URLs lead to showImages. Both work on
 * widgets made by the build functions, so the constructor builds everything first, then connects,
 * then runs each of them once. One image loader is shared by the slot uploaders and the carousel.
 */
#include "ui/themebuilder/editor/MediaArtworkSection.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "models/themebuilder/MediaArtworkRules.h"
#include "ui/common/DialogPresenter.h"
#include "ui/common/ElidedLabel.h"
#include "ui/common/PackagePickers.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/ScaledImageLoader.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/ThenWhileAlive.h"
#include "ui/common/ToneColors.h"
#include "ui/themebuilder/CaptionText.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/editor/EditorUrlCaches.h"
#include "ui/themebuilder/editor/GroupBox.h"
#include "ui/themebuilder/editor/MediaChoosers.h"
#include "ui/themebuilder/editor/PackageSectionWidgets.h"
#include "ui/themebuilder/editor/SplashCarouselGroup.h"
#include "ui/themebuilder/editor/ThemeBuilderEditor.h"
#include "ui/themebuilder/editor/ThemeImageUploader.h"

namespace mevo {
namespace {

using package_section::column;
constexpr int kFitLabelWidth = 80;
constexpr int kRowGap = 12;

QPushButton* button(const QString& title, const char* name, QWidget* parent) {
    auto* made = new QPushButton(title, parent);
    made->setObjectName(name);
    // Inside a dialog, push buttons are auto-default unless told otherwise, and pressing Enter in
    // a field could then trigger one of them.
    made->setAutoDefault(false);
    return made;
}

}  // namespace

MediaArtworkSection::MediaArtworkSection(ThemeBuilderEditor& editor, QWidget* parent)
    : QWidget(parent), editor_(editor) {
    setObjectName("MediaArtworkSection");
    // Must exist before the cards are built: buildImages passes it to every uploader, and the
    // carousel group gets it too.
    images_ = new ScaledImageLoader(*editor_.inputs().tasks, this);
    auto* groups = column(this, 20);

    busy_ = new QProgressBar(this);
    busy_->setObjectName("mediaBusyIndicator");
    // With minimum and maximum both 0, Qt shows a moving busy bar instead of a percentage.
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->setFixedSize(64, 6);
    busy_->setAccessibleName(tr("Working"));
    // Kept in place while hidden, so the groups below never shift when work starts.
    QSizePolicy keep = busy_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    busy_->setSizePolicy(keep);
    groups->addWidget(busy_, 0, Qt::AlignRight);
    // Replaces the 20 px set above, so the first card sits close under the busy bar. The 12 px
    // spacers further down bring the distance between cards back to 8 + 12 = 20 px.
    groups->setSpacing(8);

    auto* images = new GroupBox(tr("Images"), this);
    images->content()->addWidget(buildImages());
    groups->addWidget(images);
    auto* artwork = new GroupBox(tr("Screen Artwork"), this);
    artwork->content()->addWidget(buildScreenArtwork());
    groups->addSpacing(12);
    groups->addWidget(artwork);
    auto* video = new GroupBox(tr("Splash video"), this);
    video->content()->addWidget(buildSplashVideo());
    groups->addSpacing(12);
    groups->addWidget(video);
    auto* carousel = new GroupBox(tr("Splash carousel"), this);
    carousel->content()->addWidget(new SplashCarouselGroup(editor_, *images_, carousel));
    groups->addSpacing(12);
    groups->addWidget(carousel);
    groups->addStretch(1);

    auto& model = editor_.model();
    // The unsaved state, the selected theme and the running work all affect what is enabled or
    // visible, so these signals share one full refresh rather than each updating its own part.
    connect(&model, &ThemeBuilderViewModel::draftChanged, this, &MediaArtworkSection::refresh);
    connect(&model, &ThemeBuilderViewModel::derivedValuesChanged, this, &MediaArtworkSection::refresh);
    connect(&model, &ThemeBuilderViewModel::selectedNameChanged, this, &MediaArtworkSection::refresh);
    connect(&model, &ThemeBuilderViewModel::isWorkingChanged, this, &MediaArtworkSection::refresh);
    connect(&editor_.urls(), &EditorUrlCaches::imageURLsChanged, this, &MediaArtworkSection::showImages);
    // The signals report later changes only, so the present state is shown by hand once.
    refresh();
    showImages();
}

// Makes one uploader per entry of kThemeImageSlots, in that order, and keeps them in uploaders_,
// which refresh, showImages and recheckImages walk through.
QWidget* MediaArtworkSection::buildImages() {
    auto* content = new QWidget(this);
    auto* lines = column(content, 0);
    for (const ThemeImageSlot slot : kThemeImageSlots) {
        auto* uploader = new ThemeImageUploader(slot, *images_, editor_.inputs().dialogs, content);
        lines->addWidget(uploader);
        uploaders_.push_back(uploader);
        // A weak pointer, copied into both handlers: if the model is destroyed before an uploader
        // sends its signal, the request is dropped.
        QPointer<ThemeBuilderViewModel> model(&editor_.model());
        connect(uploader, &ThemeImageUploader::picked, this, [this, model, slot](const std::filesystem::path& file) {
            // The follow-up is tied to this section, which may be gone by the time the upload
            // ends. It rechecks all the uploaders, not only the one for this slot.
            if (model) thenWhileAlive(model->uploadSlotImage(file, slot), this, [this] { recheckImages(); });
        });
        connect(uploader, &ThemeImageUploader::removeRequested, this, [this, model, slot] {
            if (model) thenWhileAlive(model->removeSlotImage(slot), this, [this] { recheckImages(); });
        });
        // Dividers stand between slots, so the last slot gets none.
        if (slot != kThemeImageSlots.back()) {
            lines->addSpacing(4 + 10);
            lines->addWidget(horizontalDivider(content));
            lines->addSpacing(4 + 10);
        }
    }
    unsavedNotice_ = captionText(tr("Save your color/copy edits before uploading or removing images."),
                                 TextTone::orange, content);
    unsavedNotice_->setObjectName("unsavedImagesNotice");
    lines->addSpacing(10);
    lines->addWidget(unsavedNotice_);
    return content;
}

QWidget* MediaArtworkSection::buildScreenArtwork() {
    auto* content = new QWidget(this);
    auto* lines = column(content, 10);
    auto* row = new QHBoxLayout;
    row->setSpacing(kRowGap);
    auto* label = new QLabel(tr("Image fit"), content);
    label->setTextFormat(Qt::PlainText);
    label->setFixedWidth(kFitLabelWidth);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTone(*label, TextTone::secondary);
    row->addWidget(label);
    fit_ = new SegmentedPicker(themebuilder::imageFitOptions(), content);
    fit_->setObjectName("imageFitPicker");
    fit_->setAccessibleName(tr("Image fit"));
    fit_->setMaximumWidth(360);
    row->addWidget(fit_);
    row->addStretch(1);
    lines->addLayout(row);
    auto* help = captionText(
        tr("Contain keeps the full graphic visible, with the background color filling any gaps on screens with a "
           "different aspect ratio. Cover fills edge-to-edge and crops any excess \u2014 use this when artwork is "
           "designed to bleed to all edges."),
        TextTone::secondary, content);
    // The label's width plus the row gap, 80 + 12 = 92 px, so the help text starts under the
    // picker. Changing either constant moves both together.
    help->setContentsMargins(kFitLabelWidth + kRowGap, 0, 0, 0);
    lines->addWidget(help);
    connect(fit_, &SegmentedPicker::chosen, this, [this](const QString& tag) {
        // Only the draft is written here; the picker is brought in line with it by refresh.
        editor_.changeDraft([&](Theme& draft) { themebuilder::writeImageFit(draft, tag.toStdString()); });
    });
    return content;
}

// Puts two alternatives into one row: the file name with Replace and Remove for a draft that has a
// video path, and the upload button for one that has none. Both are built here, and refresh shows
// exactly one of them.
QWidget* MediaArtworkSection::buildSplashVideo() {
    auto* content = new QWidget(this);
    auto* lines = column(content, 10);
    lines->addWidget(captionText(
        tr("A looping, muted video plays full-screen as the splash instead of the static image \u2014 great for a "
           "\"view your photo\" motion loop. H.264 MP4 recommended; keep it under ~100 MB so kiosks sync quickly."),
        TextTone::secondary, content));
    auto* row = new QHBoxLayout;
    row->setSpacing(kRowGap);
    videoShown_ = new QWidget(content);
    auto* shown = new QHBoxLayout(videoShown_);
    shown->setContentsMargins(0, 0, 0, 0);
    shown->setSpacing(kRowGap);
    auto* mark = new QLabel(videoShown_);
    mark->setPixmap(symbolIcon("play.rectangle.fill").pixmap(16, 16));
    shown->addWidget(mark);
    // Shortened in the middle, so a long name keeps its beginning and its extension in view.
    videoName_ = new ElidedLabel(QString(), videoShown_, Qt::ElideMiddle);
    videoName_->setObjectName("videoNameLabel");
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(font().pointSizeF() * 0.85);
    videoName_->setFont(mono);
    videoName_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    shown->addWidget(videoName_, 1);
    auto* replace = button(tr("Replace\u2026"), "videoReplaceButton", videoShown_);
    auto* remove = button(tr("Remove"), "videoRemoveButton", videoShown_);
    setTone(*remove, TextTone::red);
    shown->addWidget(replace);
    shown->addWidget(remove);
    row->addWidget(videoShown_, 1);
    videoUpload_ = button(tr("Upload video\u2026"), "videoUploadButton", content);
    videoUpload_->setIcon(symbolIcon("plus"));
    row->addWidget(videoUpload_);
    // Takes the width only while the name row is hidden; the name row takes it otherwise.
    row->addStretch(0);
    lines->addLayout(row);
    // Replacing and uploading for the first time take the same path: the model is handed the new
    // file in both cases, with no separate removal before it.
    connect(replace, &QPushButton::clicked, this, &MediaArtworkSection::chooseVideo);
    connect(videoUpload_, &QPushButton::clicked, this, &MediaArtworkSection::chooseVideo);
    connect(remove, &QPushButton::clicked, this, [this] { editor_.model().removeSplashVideo(); });
    return content;
}

// Copies the model's state into the widgets without changing the draft, so it can run after any
// signal and as often as needed.
void MediaArtworkSection::refresh() {
    auto& model = editor_.model();
    const Theme& draft = model.draft();
    busy_->setVisible(model.isWorking());
    const bool unsaved = model.hasUnsavedChanges();
    unsavedNotice_->setVisible(unsaved);
    // Uploads need both a selected theme and a draft without unsaved edits. The notice above
    // covers only the second condition: with no theme selected and nothing edited, uploads are
    // disabled and no notice appears.
    for (auto* uploader : uploaders_) uploader->setUploadsDisabled(!model.selectedName() || unsaved);
    {
        // Keeps a value that comes from the draft from being reported as a choice by the user,
        // which would write it back and could lead here again.
        const QSignalBlocker quiet(fit_);
        fit_->setValue(themebuilder::shownImageFit(draft));
    }
    videoShown_->setVisible(draft.splashVideoPath.has_value());
    videoUpload_->setVisible(!draft.splashVideoPath.has_value());
    // An absent path also clears the text, so the hidden row does not hold on to the name of a
    // removed video.
    videoName_->setText(QString::fromStdString(draft.splashVideoPath.value_or("")));
}

// Hands each uploader the URL of its slot. A slot missing from the map gets nullopt, which
// replaces any URL it was given earlier. The recheck comes after the loop, when every uploader has
// its current URL.
void MediaArtworkSection::showImages() {
    const auto& urls = editor_.urls().imageURLs();
    for (auto* uploader : uploaders_) {
        const auto found = urls.find(uploader->slot());
        uploader->setCurrentURL(found == urls.end() ? std::nullopt : std::optional(found->second));
    }
    recheckImages();
}

void MediaArtworkSection::recheckImages() {
    for (auto* uploader : uploaders_) uploader->recheck();
}

void MediaArtworkSection::chooseVideo() {
    DialogPresenter* dialogs = editor_.inputs().dialogs;
    // The presenter is optional; without one, the video buttons do nothing.
    if (!dialogs) return;
    editor_.state().showVideoImporter = true;
    OpenFilesRequest panel;
    panel.title = tr("Choose Splash Video");
    panel.nameFilters = QStringList{videoNameFilter()};
    panel.allowsMultiple = false;
    // The dialog runs its own event loop: a reload may have replaced this section meanwhile.
    const QPointer<MediaArtworkSection> alive(this);
    const auto files = dialogs->openFiles(this, panel);
    // No member may be touched before this check, not even editor_, because it would be read
    // through this.
    if (!alive) return;
    editor_.state().showVideoImporter = false;
    // An empty list means no file was chosen, and the draft's video stays as it is. Multiple
    // selection is off, so the first entry is the whole choice.
    if (!files.empty()) editor_.model().uploadSplashVideo(files.front());
}

QWidget* mediaAndArtworkSection(ThemeBuilderEditor& editor, QWidget* parent) {
    // The parent owns the section, so the caller has nothing to delete as long as it passes one.
    return new MediaArtworkSection(editor, parent);
}

}  // namespace mevo
