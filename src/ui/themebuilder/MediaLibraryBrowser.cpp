/*
 * Shows the media library as a dialog with one section per set, each holding a header row and a
 * grid of tiles. The model's signals drive the show methods, while buttons and tiles only start
 * model operations, so a change comes back through libraryAssetsChanged and rebuilds the sections.
 * Pictures take a second path: a background pass fills thumbFiles_, the set models ask thumbnailOf
 * for an image, and the loader's imageArrived makes them ask again. The widgets, the loader and
 * the action bar must exist before the first showAssets, which writes to all of them.
 */
#include "ui/themebuilder/MediaLibraryBrowser.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "services/media/MediaLibraryService.h"
#include "services/themes/ThemeNames.h"
#include "ui/common/AccessibleTextRole.h"
#include "ui/common/ContentUnavailable.h"
#include "ui/common/DialogPresenter.h"
#include "ui/common/ScaledImageLoader.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/TintedSymbol.h"
#include "ui/common/ToneColors.h"
#include "ui/themebuilder/AdaptiveGridView.h"
#include "ui/themebuilder/ImageTiles.h"
#include "ui/themebuilder/LibraryAssetGrid.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

// Tiles are at least 150 wide and their pictures 72 high; wider pictures are rare artwork.
constexpr QSize kPictureDecodeArea(240, LibraryAssetDelegate::kPictureHeight);
// The note's width is fixed so that heightForWidth can work out how tall its wrapped text becomes.
constexpr int kEmptyNoteWidth = 380;

// fromStdString reads the bytes as UTF-8, so names from the model keep their non-ASCII letters.
QString text(const std::string& value) { return QString::fromStdString(value); }

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// QLabel guesses the format by default. Plain text keeps a set name such as "<b>Summer</b>"
// visible as typed instead of being read as markup.
QLabel* plainLabel(const QString& value, QWidget* parent) {
    auto* label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Scales the label's own point size, so headings follow the application font: at 10 points, a
// scale of 1.15 gives 11.5. The font must be sized in points, since pointSizeF gives -1 for one
// sized in pixels.
QLabel* heading(const QString& value, qreal scale, QWidget* parent) {
    auto* label = plainLabel(value, parent);
    markAsHeading(*label);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * scale);
    label->setFont(font);
    return label;
}

QLabel* smallDimmed(const QString& value, QWidget* parent) {
    auto* label = plainLabel(value, parent);
    label->setFont(imagetiles::captionFont(label->font()));
    setTone(*label, TextTone::secondary);
    return label;
}

// Only a count of exactly one drops the plural ending: 0 gives "0 images", 1 gives "1 image", 2
// gives "2 images".
QString imageCount(std::size_t count) {
    return QString("%1 image%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

// Keeps the order of the assets, so comparing two of these lists also notices a mere reordering.
std::vector<std::string> idsOf(const std::vector<MediaAsset>& assets) {
    std::vector<std::string> ids;
    ids.reserve(assets.size());
    for (const auto& asset : assets) ids.push_back(asset.id);
    return ids;
}

}  // namespace

// The builders only create widgets. The three show calls at the end fill them with the model's
// present state, because the signals connected just before report later changes only. The model,
// tasks and dialogs are held by reference and must outlive the window.
MediaLibraryBrowser::MediaLibraryBrowser(ThemeBuilderViewModel& model, BackgroundTask& tasks, DialogPresenter& dialogs,
                                         QWidget* parent)
    : QDialog(parent), model_(model), tasks_(tasks), dialogs_(dialogs), library_(model.library()) {
    setObjectName("MediaLibraryBrowser");
    setWindowTitle(tr("Media Library"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(640, 460);
    resize(720, 560);
    // Made before any section, because the grids reach it through thumbnailOf as soon as they ask
    // for a picture.
    loader_ = new ScaledImageLoader(tasks_, this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    busy_ = new QProgressBar(this);
    busy_->setObjectName("libraryBusyIndicator");
    // An empty range puts the bar in its moving busy state, as there is no progress figure to
    // show.
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->setFixedHeight(4);
    busy_->setAccessibleName(tr("Working"));
    column->addWidget(busy_);
    column->addWidget(divider(this));
    column->addWidget(buildLibraryArea(), 1);
    column->addWidget(divider(this));
    column->addWidget(buildActionBar());

    connect(&model_, &ThemeBuilderViewModel::libraryAssetsChanged, this, &MediaLibraryBrowser::showAssets);
    connect(&model_, &ThemeBuilderViewModel::isWorkingChanged, this, &MediaLibraryBrowser::showWorking);
    connect(&model_, &ThemeBuilderViewModel::selectedNameChanged, this, &MediaLibraryBrowser::showSelection);
    connect(loader_, &ScaledImageLoader::imageArrived, this, &MediaLibraryBrowser::showThumbnails);
    showAssets();
    showWorking();
    showSelection();
}

// Left to the base class, the child widgets would go only after this class's members were
// destroyed. The loader is a plain QObject and not a widget, so this sweep passes it by and it is
// still there while the grids are torn down.
MediaLibraryBrowser::~MediaLibraryBrowser() {
    // The grids first: they read the set models and the loader until they are gone.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

// open() returns at once and the window deletes itself on closing, so the returned pointer must
// not be kept beyond that without a guard such as QPointer.
MediaLibraryBrowser* MediaLibraryBrowser::present(ThemeBuilderViewModel& model, BackgroundTask& tasks,
                                                  DialogPresenter& dialogs, QWidget* parent) {
    auto* browser = new MediaLibraryBrowser(model, tasks, dialogs, parent);
    browser->setAttribute(Qt::WA_DeleteOnClose);
    browser->open();
    return browser;
}

QWidget* MediaLibraryBrowser::buildHeader() {
    auto* header = new QWidget(this);
    header->setObjectName("libraryHeader");
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 16, 12);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    titles->addWidget(heading(tr("Media Library"), 1.15, header));
    titles->addWidget(smallDimmed(tr("Reusable screen artwork, ready to place on any theme. Sets keep artwork grouped "
                                     "by where it came from."),
                                  header));
    row->addLayout(titles, 1);
    auto* done = new QPushButton(tr("Done"), header);
    done->setObjectName("libraryDoneButton");
    // Enter closes the window. The action bar's buttons turn autoDefault off, otherwise either
    // would take over as the default button on getting the focus.
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(done, 0, Qt::AlignTop);
    return header;
}

// The order of the pages is fixed: 0 is the empty note and 1 the scrolling sections. showAssets
// switches between them by these numbers.
QWidget* MediaLibraryBrowser::buildLibraryArea() {
    area_ = new QStackedWidget(this);
    area_->setObjectName("libraryArea");

    auto* empty = new ContentUnavailable(
        "photo.on.rectangle.angled", tr("The library is empty"),
        tr("Import a folder of kiosk screen artwork (Kiosk_HomeScreen_FullBackground.png, \u2026) and every "
           "recognized image files itself under the right element automatically."),
        area_);
    empty->setObjectName("libraryEmpty");
    // The label is looked up by its object name inside ContentUnavailable. If none is found, the
    // note simply keeps its default layout.
    if (auto* note = empty->findChild<QLabel*>("contentUnavailableDescription")) {
        note->setFixedWidth(kEmptyNoteWidth);
        // Centred, a layout gives the label its one-line height: the wrapped lines need more.
        note->setMinimumHeight(note->heightForWidth(kEmptyNoteWidth));
        empty->layout()->setAlignment(note, Qt::AlignHCenter);
    }
    area_->addWidget(empty);

    auto* scroll = new QScrollArea(area_);
    scroll->setObjectName("librarySections");
    // Lets sections_ take the width of the viewport, so the grids reflow when the window is
    // resized. That is also why no horizontal scroll bar is needed.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sections_ = new QWidget(scroll);
    sectionsLayout_ = new QVBoxLayout(sections_);
    sectionsLayout_->setContentsMargins(16, 16, 16, 16);
    sectionsLayout_->setSpacing(16);
    scroll->setWidget(sections_);
    area_->addWidget(scroll);
    return area_;
}

QWidget* MediaLibraryBrowser::buildActionBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName("libraryActionBar");
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(8);
    auto* import = new QPushButton(symbolIcon("square.and.arrow.down"), tr("Import artwork folder\u2026"), bar);
    import->setObjectName("libraryImportButton");
    import->setToolTip(tr("Add a folder of legacy-named screen images as a new set"));
    import->setAutoDefault(false);
    connect(import, &QPushButton::clicked, this, &MediaLibraryBrowser::importFolder);
    row->addWidget(import);
    addThemeArtwork_ =
        new QPushButton(symbolIcon("plus.rectangle.on.folder"), tr("Add current theme's artwork"), bar);
    addThemeArtwork_->setObjectName("libraryAddThemeButton");
    addThemeArtwork_->setToolTip(
        tr("Copies the selected theme's screen artwork into the library so other themes can reuse it"));
    addThemeArtwork_->setAutoDefault(false);
    connect(addThemeArtwork_, &QPushButton::clicked, this, [this] { model_.addThemeArtworkToLibrary(); });
    row->addWidget(addThemeArtwork_);
    row->addStretch(1);
    // Starts empty; showAssets writes the total over all sets here.
    count_ = smallDimmed({}, bar);
    count_->setObjectName("libraryCount");
    row->addWidget(count_);
    return bar;
}

void MediaLibraryBrowser::importFolder() {
    FolderChooser panel;
    panel.title = tr("Import Artwork Folder into the Library");
    panel.message = tr("Choose a folder of kiosk screen images (Kiosk_HomeScreen_FullBackground.png, \u2026). The folder "
                       "name becomes the set name.");
    // A cancelled chooser gives no folder, and then nothing is started. Otherwise the new set
    // appears later through libraryAssetsChanged.
    if (const auto folder = dialogs_.chooseFolder(this, panel)) model_.importLibraryFolder(*folder);
}

void MediaLibraryBrowser::confirmDeleteSet(const std::string& setName) {
    const QString answer = dialogs_.message(
        alertParent(this),
        {QMessageBox::Warning,
         tr("Delete this set?"),
         tr("Every image in \u201C%1\u201D will be removed from the library. Themes already using these images keep "
            "their own copies.")
             .arg(text(setName)),
         {{tr("Delete"), QMessageBox::DestructiveRole}, {tr("Cancel"), QMessageBox::RejectRole}}});
    // The answer is the label of the pressed button, so this must be the same translated text as
    // in the button list above. Every other answer leaves the set alone.
    if (answer == tr("Delete")) model_.deleteLibrarySet(setName);
}

// Finds the file behind each asset in the background and swaps the whole result into thumbFiles_.
// The task gets its own copy of the assets and a share of the service, so it touches neither the
// model nor this window while it runs.
void MediaLibraryBrowser::startThumbnailPass() {
    const auto& assets = model_.libraryAssets();
    // Noted at the start and not on landing, so a library signal with the same ids does not start
    // a second pass while this one is under way.
    passedIds_ = idsOf(assets);
    thumbPassRunning_ = true;
    // The lookups run one after another off the UI thread; only the newest pass lands, whole.
    tasks_.runLatest(
        this, thumbGeneration_,
        [library = library_, assets] {
            std::map<std::string, fs::path> files;
            if (!library) return files;
            for (const auto& asset : assets) {
                // An asset whose file name fails this test, or whose file is not found, gets no
                // entry in the map. thumbnailOf then returns a null image for it.
                if (!themes::isPlainFileName(asset.file)) continue;
                if (auto file = library->fileURL(asset)) files[asset.id] = std::move(*file);
            }
            return files;
        },
        [this](std::map<std::string, fs::path> files) {
            thumbFiles_ = std::move(files);
            // When a newer pass replaces this one, this callback does not run, so the flag stays
            // set until the newest result is in.
            thumbPassRunning_ = false;
            showThumbnails();
        });
}

// Answers at once with what is available: a null image while the pass has not found the file or
// the loader has not finished. Asking is also what requests the picture, and its arrival leads
// back here through showThumbnails.
QImage MediaLibraryBrowser::thumbnailOf(const std::string& assetId) {
    const auto file = thumbFiles_.find(assetId);
    if (file == thumbFiles_.end()) return {};
    // The device pixel ratio goes into the size, so pictures are decoded for the screen's real
    // pixels and stay sharp on high-density displays.
    const auto loaded = loader_->image(text(file->second.string()),
                                       imagetiles::decodeSize(kPictureDecodeArea, devicePixelRatioF()), ImageFit::fit);
    return loaded.state == ScaledImageLoader::State::ready ? loaded.image : QImage();
}

// Rebuilds everything from the model, keeping no widget from the previous call. The thumbnail pass
// at the end runs only if the ids differ from the last pass, or if that pass had none, which
// covers the very first call. Otherwise the new tiles reuse thumbFiles_ as it is.
void MediaLibraryBrowser::showAssets() {
    const auto& assets = model_.libraryAssets();
    count_->setText(imageCount(assets.size()));
    area_->setCurrentIndex(assets.empty() ? 0 : 1);

    // Sections are made anew: a set may have come, gone or changed its tiles.
    setModels_.clear();
    // takeAt hands over the item but leaves its widget alive, hence two deletes. With two sets
    // there are three items: two sections and the closing stretch, whose widget() is null, which
    // delete accepts. The set models die with their sections, so setModels_ had to be emptied
    // first.
    while (auto* item = sectionsLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The set models keep this guarded pointer in their picture callback, which returns a null
    // image once the window is gone.
    QPointer<MediaLibraryBrowser> self(this);
    for (const auto& setName : model_.librarySets()) {
        auto* section = new QWidget(sections_);
        section->setObjectName("librarySet");
        section->setAccessibleName(text(setName));
        auto* layout = new QVBoxLayout(section);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);

        // The header below reads the size before the list is moved into the set model, so that
        // order has to stay.
        auto setAssets = LibrarySetModel::setAssets(assets, setName);
        auto* headerRow = new QHBoxLayout();
        auto* name = heading(text(setName), 1.1, section);
        name->setObjectName("librarySetName");
        headerRow->addWidget(name);
        auto* count = smallDimmed(QString::number(setAssets.size()), section);
        count->setObjectName("librarySetCount");
        headerRow->addWidget(count);
        headerRow->addStretch(1);
        auto* trash = new QToolButton(section);
        trash->setObjectName("librarySetDelete");
        trash->setIcon(tintedSymbolIcon("trash", toneColor(TextTone::red, palette()), 32));
        trash->setIconSize({16, 16});
        trash->setAutoRaise(true);
        trash->setToolTip(tr("Delete this whole set from the library"));
        trash->setAccessibleName(tr("Delete set ") + text(setName));
        // setName is captured by value, because the click comes long after the loop variable has
        // gone.
        connect(trash, &QToolButton::clicked, this, [this, setName] { confirmDeleteSet(setName); });
        headerRow->addWidget(trash);
        layout->addLayout(headerRow);

        // Owned by the section, like the grid that shows it. setModels_ only borrows the pointer
        // so that showThumbnails can reach it.
        auto* setModel = new LibrarySetModel(
            std::move(setAssets),
            [self](const MediaAsset& asset) { return self ? self->thumbnailOf(asset.id) : QImage(); }, section);
        setModels_.push_back(setModel);
        AdaptiveGridView::Layout tiles;
        tiles.minWidth = 150;
        tiles.spacing = 10;
        tiles.tileHeight = LibraryAssetDelegate::tileHeight(font());
        tiles.fitsContent = true;
        auto* grid = new AdaptiveGridView(tiles, section);
        grid->setObjectName("librarySetGrid");
        grid->setAccessibleName(text(setName));
        grid->setModel(setModel);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        auto* delegate = new LibraryAssetDelegate(grid);
        grid->setItemDelegate(delegate);
        // Serves both the tile's remove button and the delete key. The id is read right away,
        // since the index may no longer be valid when the queued call runs.
        const auto remove = [this](const QModelIndex& index) {
            const QString id = index.data(LibrarySetModel::IdRole).toString();
            // Queued: the grid may be made anew by what the removal publishes.
            QMetaObject::invokeMethod(
                this, [this, id] { model_.removeLibraryAsset(id.toStdString()); }, Qt::QueuedConnection);
        };
        connect(delegate, &ImageTileDelegate::removeRequested, this, remove);
        connect(grid, &AdaptiveGridView::deletePressed, this, remove);
        layout->addWidget(grid);
        sectionsLayout_->addWidget(section);
    }
    // Takes up the spare height, so a few small sets stay at the top instead of spreading over the
    // area.
    sectionsLayout_->addStretch(1);

    // Ids rather than their count: an asset swapped for another keeps the count.
    if (idsOf(assets) != passedIds_ || passedIds_.empty()) startThumbnailPass();
}

// A hidden widget gives up its place in the layout, so the strip takes no room while the model is
// idle.
void MediaLibraryBrowser::showWorking() { busy_->setVisible(model_.isWorking()); }

// Without a selected theme there is no artwork to copy, so the button is off.
void MediaLibraryBrowser::showSelection() { addThemeArtwork_->setEnabled(model_.selectedName().has_value()); }

// Runs both when a pass lands and when a single picture arrives. It tells every set, as the signal
// is not traced back to one tile.
void MediaLibraryBrowser::showThumbnails() {
    for (auto* setModel : setModels_) setModel->thumbnailsChanged();
}

}  // namespace mevo
