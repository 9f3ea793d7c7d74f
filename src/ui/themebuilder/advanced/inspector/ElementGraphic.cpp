/*
 * Builds a panel that shows one element's artwork for the builder's current language and turns
 * clicks into model operations. The builder, the model and the image loader signal a change, and
 * refresh reads the state again and updates the widgets. The panel keeps no copy of the language:
 * upload, remove and place read it from the builder's selection just before they start their
 * operation. They hand the resulting future to busyUntilFinished and don't update the picture or
 * the tiles themselves.
 */
#include "ui/themebuilder/advanced/inspector/ElementGraphic.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "models/ScreenArtworkCatalog.h"
#include "models/themebuilder/ElementInspectorRules.h"
#include "ui/common/FixedColors.h"
#include "ui/common/PackagePickers.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/ScaledImageLoader.h"
#include "ui/themebuilder/CaptionText.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/advanced/AdvancedThemeBuilder.h"
#include "ui/themebuilder/advanced/inspector/ArtworkUpload.h"
#include "ui/themebuilder/advanced/inspector/FutureWatch.h"
#include "ui/themebuilder/advanced/inspector/InspectorText.h"
#include "ui/themebuilder/advanced/inspector/LibraryTile.h"
#include "ui/themebuilder/advanced/kit/InspectorKit.h"

namespace mevo {
namespace {

using themebuilder::LanguageChoice;

// The label's whole height, frame included: the picture is asked for at 110 - 2 = 108, which
// leaves one pixel for the border above and below.
constexpr int kCurrentHeight = 110;
// The inspector column's width inside its margins, less room for its scroll bar: images
// decode once, at a size that fits whether or not the column scrolls.
constexpr int kPanelWidth = 232;
constexpr int kImageWidth = kPanelWidth - 18;
constexpr int kTileMinimumWidth = 130;
constexpr int kTileSpacing = 8;

QString text(const std::string& value) { return QString::fromStdString(value); }

// Uses a language's raw value for both fields of its option; the constructor's handler turns a
// chosen tag back into a language with languageChoiceFrom.
std::vector<themebuilder::ScopeOption> languageOptions() {
    std::vector<themebuilder::ScopeOption> options;
    for (auto choice : {LanguageChoice::standard, LanguageChoice::spanish, LanguageChoice::french}) {
        const std::string name(themebuilder::rawValue(choice));
        options.push_back({name, name});
    }
    return options;
}

}  // namespace

ElementGraphic::ElementGraphic(AdvancedThemeBuilder& builder, std::string slotKey, QWidget* parent)
    : QWidget(parent), builder_(builder), slot_(std::move(slotKey)) {
    setObjectName("elementGraphic");
    images_ = new ScaledImageLoader(*builder_.services().tasks, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    languages_ = new SegmentedPicker(languageOptions(), this);
    languages_->setObjectName("inspectorLanguagePicker");
    languages_->setAccessibleName(tr("Language"));
    languages_->setToolTip(tr("Buttons with text baked into the artwork can carry a Spanish or French version \u2014 "
                              "kiosks swap them in when a guest picks a language."));
    connect(languages_, &SegmentedPicker::chosen, this, [this](const QString& tag) {
        // A tag that names no language is dropped. The choice goes to the builder alone; refresh
        // sets the picker from the selection again.
        if (const auto choice = themebuilder::languageChoiceFrom(tag.toStdString())) builder_.setInspectorLanguage(*choice);
    });
    column->addWidget(languages_, 0, Qt::AlignLeft);

    currentTitle_ = calloutTitle({}, this);
    currentTitle_->setObjectName("currentArtworkTitle");
    column->addWidget(currentTitle_);
    currentImage_ = new QLabel(this);
    currentImage_->setObjectName("currentArtworkImage");
    currentImage_->setAlignment(Qt::AlignCenter);
    const QColor secondary = systemSecondaryColor(palette());
    currentImage_->setStyleSheet(QString("QLabel { background: %1; border: 1px solid %2; border-radius: 6px; }")
                                     .arg(styleSheetColor(withOpacity(secondary, 0.08)), styleSheetColor(withOpacity(secondary, 0.25))));
    currentImage_->setMaximumHeight(kCurrentHeight);
    // The picture never widens the column past its scroll area.
    currentImage_->setMinimumWidth(1);
    currentImage_->hide();
    column->addWidget(currentImage_);
    noArtwork_ = captionText({}, TextTone::secondary, this);
    noArtwork_->setObjectName("noArtworkLine");
    noArtwork_->hide();
    column->addWidget(noArtwork_);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(6);
    remove_ = new QPushButton(this);
    remove_->setObjectName("removeArtworkButton");
    QPalette destructive = remove_->palette();
    destructive.setColor(QPalette::ButtonText, fixedColor(FixedColor::red));
    remove_->setPalette(destructive);
    remove_->hide();
    connect(remove_, &QPushButton::clicked, this, &ElementGraphic::remove);
    buttons->addWidget(remove_);
    upload_ = new QPushButton(tr("Upload image\u2026"), this);
    upload_->setObjectName("uploadImageButton");
    upload_->setToolTip(tr("Choose a PNG or JPG \u2014 it's added to the media library and put on this element"));
    connect(upload_, &QPushButton::clicked, this, &ElementGraphic::upload);
    buttons->addWidget(upload_);
    buttons->addStretch(1);
    column->addLayout(buttons);
    // Upload and remove share this bar, so when they overlap it stays up until both have ended.
    busy_ = busyBar("artworkBusy", this);
    column->addWidget(busy_);

    column->addWidget(horizontalDivider(this));
    column->addWidget(calloutTitle(tr("From the media library"), this));
    nothingFits_ = captionText(tr("Nothing in the library fits this element yet. Import an artwork folder from the "
                                  "Media Library button, or upload an image above."),
                               TextTone::secondary, this);
    nothingFits_->setObjectName("libraryEmptyLine");
    column->addWidget(nothingFits_);
    tileGrid_ = new QWidget(this);
    tiles_ = new QGridLayout(tileGrid_);
    tiles_->setContentsMargins(0, 0, 0, 0);
    tiles_->setHorizontalSpacing(kTileSpacing);
    tiles_->setVerticalSpacing(kTileSpacing);
    column->addWidget(tileGrid_);

    connect(&builder_, &AdvancedThemeBuilder::selectionChanged, this, &ElementGraphic::refresh);
    connect(&builder_, &AdvancedThemeBuilder::inspectorArtworkChanged, this, &ElementGraphic::refresh);
    connect(&builder_.model(), &ThemeBuilderViewModel::libraryAssetsChanged, this, &ElementGraphic::refresh);
    connect(images_, &ScaledImageLoader::imageArrived, this, &ElementGraphic::refresh);
    refresh();
}

// Rereads the builder's and the model's state in full, so the connected signals need to carry no
// data and their order doesn't matter.
void ElementGraphic::refresh() {
    // The builder drops this panel on the next turn after another element is selected.
    if (builder_.selection().slot() != slot_) return;
    const LanguageChoice language = builder_.selection().inspectorLanguage();
    languages_->setValue(std::string(themebuilder::rawValue(language)));
    showCurrentArtwork(language);
    showLibrary(language);
}

// Shows the picture with its remove button, the line for no artwork, or neither while the file
// loads. An arriving image leads back here through refresh, which makes the same request again and
// then finds it ready.
void ElementGraphic::showCurrentArtwork(LanguageChoice language) {
    currentTitle_->setText(text(themebuilder::currentArtworkTitle(language)));
    // Starts as unavailable, so an element without a URL takes the same path as one whose file
    // can't be read.
    ScaledImageLoader::Result current{ScaledImageLoader::State::unavailable, {}};
    if (const auto& url = builder_.inspectorCurrentURL()) {
        current = images_->image(text(url->string()), QSize(kImageWidth, kCurrentHeight - 2), ImageFit::fit);
    }
    const bool shown = current.state == ScaledImageLoader::State::ready;
    // An unreadable file counts as none; one still loading shows neither, for a moment.
    const bool absent = current.state == ScaledImageLoader::State::unavailable;
    if (shown) currentImage_->setPixmap(QPixmap::fromImage(current.image));
    currentImage_->setVisible(shown);
    noArtwork_->setText(text(themebuilder::noArtworkLine(language)));
    noArtwork_->setVisible(absent);
    remove_->setText(text(themebuilder::removeArtworkLabel(language)));
    remove_->setToolTip(text(themebuilder::removeArtworkToolTip(language)));
    remove_->setVisible(shown);
}

// Tiles and thumbnails are updated separately: the tiles when the list of ids changes in content
// or order, the thumbnails on each call, as their images can arrive later.
void ElementGraphic::showLibrary(LanguageChoice language) {
    const auto offered = themebuilder::assetsInLanguage(builder_.model().libraryAssetsForSlot(slot_), language);
    std::vector<std::string> ids;
    for (const auto& asset : offered) ids.push_back(asset.id);
    // Rebuilding on each refresh would destroy a tile whose placing still runs, and its busy sign
    // with it. An empty list on the first call equals the empty shownAssetIds_, so there is
    // nothing to build.
    if (ids != shownAssetIds_) {
        shownAssetIds_ = ids;
        // takeAt hands over the layout item, but the widget stays a child of tileGrid_, so both
        // are deleted. Deleting the tiles at once also keeps them out of the findChildren call
        // below.
        while (auto* item = tiles_->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // Integer division: (232 + 8) / (130 + 8) gives 1 column, and a second would need a panel
        // width of at least 268. The added spacing makes up for the last column having none after
        // it.
        const int columns = std::max(1, (kPanelWidth + kTileSpacing) / (kTileMinimumWidth + kTileSpacing));
        for (std::size_t index = 0; index < offered.size(); ++index) {
            auto* tile = new LibraryTile(offered[index], slot_, tileGrid_);
            connect(tile, &LibraryTile::clicked, this, [this, tile] { place(tile); });
            tiles_->addWidget(tile, static_cast<int>(index) / columns, static_cast<int>(index) % columns);
        }
    }
    nothingFits_->setVisible(offered.empty());
    tileGrid_->setVisible(!offered.empty());
    const auto& thumbs = builder_.assetThumbURLs();
    for (auto* tile : tileGrid_->findChildren<LibraryTile*>()) {
        const auto found = thumbs.find(tile->asset().id);
        // Stays a null image when the asset has no thumbnail URL, and is passed on to the tile as
        // such.
        QImage thumbnail;
        if (found != thumbs.end()) {
            const auto loaded = images_->image(text(found->second.string()),
                                               QSize(kImageWidth - 8, LibraryTile::kThumbnailHeight), ImageFit::fit);
            thumbnail = loaded.image;
        }
        tile->showThumbnail(thumbnail);
    }
}

void ElementGraphic::upload() {
    DialogPresenter* dialogs = builder_.services().dialogs;
    const QPointer<ElementGraphic> alive(this);
    const auto file = chooseArtworkImage(
        *dialogs, this, tr("Choose artwork for %1").arg(text(ScreenArtworkCatalog::slotLabel(slot_))));
    // The builder may drop this panel while the chooser is open, so the pointer is tested before a
    // member is read again.
    if (!alive || !file) return;
    // The language as it is once the chooser has closed.
    const auto language = themebuilder::languageCode(builder_.selection().inspectorLanguage());
    busyUntilFinished(upload_, busy_, uploadArtwork(builder_.model(), *file, slot_, language));
}

// Acts on the language selected at the click. The button is visible only while a loaded picture is
// shown.
void ElementGraphic::remove() {
    const auto language = themebuilder::languageCode(builder_.selection().inspectorLanguage());
    busyUntilFinished(remove_, busy_, builder_.model().removeScreenArtwork(slot_, language));
}

// Unlike the two buttons, a tile brings its own indicator, so several placings can show as busy
// side by side.
void ElementGraphic::place(LibraryTile* tile) {
    const auto language = themebuilder::languageCode(builder_.selection().inspectorLanguage());
    busyUntilFinished(tile, tile->busyIndicator(), builder_.model().placeLibraryAsset(tile->asset(), slot_, language));
}

}  // namespace mevo
