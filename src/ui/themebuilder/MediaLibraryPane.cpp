/*
 * Shows the Kiosk folder's image folders in a list beside a grid of the selected folder's images,
 * with upload, removal and reveal. Folder listings, image listings, uploads and removals run as
 * background tasks on a shared KioskFolderImages, and their callbacks update the members and then
 * call the show methods. selected_ is the centre of the state: select() changes it, clears the old
 * tiles and starts a new listing. The folder list's selection only mirrors it, and
 * rebuildingFolders_ keeps that mirroring from being taken for a user's choice. Without folder
 * access only a notice is built.
 */
#include "ui/themebuilder/MediaLibraryPane.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/common/ContentUnavailable.h"
#include "ui/common/DesktopActions.h"
#include "ui/common/DialogPresenter.h"
#include "ui/common/OutsideText.h"
#include "ui/common/ScaledImageLoader.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/TintedSymbol.h"
#include "ui/common/ToneColors.h"
#include "ui/pane/PaneContext.h"
#include "ui/themebuilder/AdaptiveGridView.h"
#include "ui/themebuilder/ImageTiles.h"
#include "ui/themebuilder/KioskImageGrid.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

// Holds the folder's path, which showSelectedRow uses to find the selected folder again after the
// rows have been rebuilt.
constexpr int kFolderPathRole = Qt::UserRole + 1;
// Holds the position in folders_. It is valid only because showFolders rebuilds all rows from that
// same list.
constexpr int kFolderIndexRole = Qt::UserRole + 2;
// Used both as the grid's widest tile and as the decoding width, so a picture is large enough for
// the broadest tile it can land on.
constexpr int kWidestTile = 160;

// The values are the page numbers in imageStack_, so their order must match the order in which
// buildImageArea inserts the pages.
enum ImagePage { selectPage, emptyPage, gridPage };

// Decodes UTF-8; bytes that are not valid UTF-8 become replacement characters, so the result is
// for display and lookup rather than for opening files.
QString text(const std::string& value) { return QString::fromStdString(value); }

QToolButton* barButton(const char* objectName, std::string_view symbol, const QString& label, const QString& tip,
                       QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(symbolIcon(symbol));
    button->setIconSize({16, 16});
    button->setAutoRaise(true);
    button->setToolTip(tip);
    // An icon-only button has no text for a screen reader to speak, so its tip doubles as the
    // accessible name.
    if (label.isEmpty()) {
        button->setAccessibleName(tip);
    } else {
        button->setText(label);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    return button;
}

// The file types the picker offers: every format this build reads, the listed eight among
// them, in both letter cases since the dialog's filters follow the file system's case.
QStringList imagePatterns() {
    // Each extension goes in twice, so "png" gives "*.png" and "*.PNG". When Qt then reports png
    // as a supported format, both patterns are already present and are skipped.
    QStringList patterns;
    auto add = [&](const QString& extension) {
        for (const auto& form : {extension.toLower(), extension.toUpper()}) {
            const QString pattern = "*." + form;
            if (!patterns.contains(pattern)) patterns << pattern;
        }
    };
    for (const char* extension : {"png", "jpg", "jpeg", "gif", "tiff", "tif", "webp", "heic"}) add(extension);
    for (const auto& format : QImageReader::supportedImageFormats()) add(QString::fromLatin1(format));
    return patterns;
}

}  // namespace

// context.tasks must be set, as it is dereferenced here. The dialogs and desktop pointers may be
// null and are tested before use.
MediaLibraryPane::MediaLibraryPane(fs::path kioskFolder, bool hasAccess, const PaneContext& context, QWidget* parent)
    : MediaLibraryPane(std::move(kioskFolder), hasAccess, *context.tasks, context.dialogs, context.desktop, parent) {}

// files_ is shared because the background tasks hold their own reference, so it stays alive for a
// task that is still running when the pane is destroyed.
MediaLibraryPane::MediaLibraryPane(fs::path kioskFolder, bool hasAccess, BackgroundTask& tasks,
                                   DialogPresenter* dialogs, DesktopActions* desktop, QWidget* parent)
    : QWidget(parent), files_(std::make_shared<KioskFolderImages>(std::move(kioskFolder))), hasAccess_(hasAccess),
      tasks_(tasks), dialogs_(dialogs), desktop_(desktop) {
    setObjectName("MediaLibraryPane");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Leaves before the loader, the models and the lists are made. Nothing that touches them may
    // run afterwards, which is why showEvent tests hasAccess_ before loading.
    if (!hasAccess_) {
        auto* noAccess = new ContentUnavailable(
            "folder.badge.gearshape", tr("Kiosk folder access required"),
            tr("Grant access to the Kiosk folder in Configuration \u2192 Settings \u2192 App & Server to use the Media Library."), this);
        noAccess->setObjectName("mediaNoAccess");
        layout->addWidget(noAccess);
        return;
    }
    // The order matters from here on: the image model needs the loader, and buildImageArea needs
    // the image model for its grid.
    loader_ = new ScaledImageLoader(tasks_, this);
    imageModel_ = new KioskImageListModel(*loader_, this);
    imageModel_->setThumbnailSize(
        imagetiles::decodeSize({kWidestTile, KioskImageDelegate::kPictureHeight}, devicePixelRatioF()));

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName("mediaSplitter");
    splitter->setChildrenCollapsible(false);
    QWidget* folders = buildFolderColumn();
    folders->setMinimumWidth(160);
    folders->setMaximumWidth(260);
    splitter->addWidget(folders);
    QWidget* images = buildImageArea();
    images->setMinimumWidth(400);
    splitter->addWidget(images);
    // Only the image side has a stretch factor, so widening the window gives the extra room to the
    // tiles. The starting 200 for the folders lies within their limits of 160 to 260.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 600});
    layout->addWidget(splitter);

    // Any arriving picture repaints all visible tiles. qOverload<> picks the update() without
    // arguments out of QWidget's several.
    connect(loader_, &ScaledImageLoader::imageArrived, grid_->viewport(), qOverload<>(&QWidget::update));
    // folders_ is still empty here, so the list side starts on its "No folders yet." page until
    // the first listing lands.
    showFolders();
    showImages();
    showUploadState();
}

// The loader and the models are plain QObject children, so this sweep over widgets leaves them for
// the base class to delete afterwards.
MediaLibraryPane::~MediaLibraryPane() {
    // The views first: they read the models and the loader until they are gone.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

QWidget* MediaLibraryPane::buildFolderColumn() {
    auto* column = new QWidget(this);
    column->setObjectName("mediaFolderColumn");
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Page 0 is the list and page 1 the note for no folders, in the order they are added below.
    // showFolders picks the page by number.
    folderStack_ = new QStackedWidget(column);
    folderModel_ = new QStandardItemModel(this);
    folderList_ = new QListView(folderStack_);
    folderList_->setObjectName("mediaFolderList");
    folderList_->setModel(folderModel_);
    folderList_->setSelectionMode(QAbstractItemView::SingleSelection);
    folderList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    folderList_->setFrameShape(QFrame::NoFrame);
    folderList_->setTextElideMode(Qt::ElideRight);
    folderList_->setAccessibleName(tr("Folders"));
    folderStack_->addWidget(folderList_);
    auto* noFolders = new QLabel(tr("No folders yet.") + "\n" + tr("Upload images to create one."), folderStack_);
    noFolders->setObjectName("mediaNoFolders");
    noFolders->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    noFolders->setContentsMargins(12, 16, 12, 12);
    noFolders->setBackgroundRole(QPalette::Base);
    noFolders->setAutoFillBackground(true);
    noFolders->setFont(imagetiles::captionFont(noFolders->font()));
    setTone(*noFolders, TextTone::secondary);
    folderStack_->addWidget(noFolders);
    layout->addWidget(folderStack_, 1);

    // Turns a click or an arrow key into a selection. Clearing or refilling the model also moves
    // the current row, and without the flag that would replace selected_ although nobody chose
    // anything.
    connect(folderList_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (rebuildingFolders_) return;
                const int row = current.isValid() ? current.data(kFolderIndexRole).toInt() : -1;
                // An invalid index became -1 above and ends up as no selection. A row within range
                // passes a copy of its folder, so selected_ does not depend on folders_, which the
                // next listing replaces.
                select(row >= 0 && row < static_cast<int>(folders_.size())
                           ? std::optional<KioskImageFolder>(folders_[static_cast<std::size_t>(row)])
                           : std::nullopt);
            });

    // Uploads can take a while on a slow share: the pane says so meanwhile.
    uploadingRow_ = new QWidget(column);
    uploadingRow_->setObjectName("mediaUploading");
    auto* uploading = new QHBoxLayout(uploadingRow_);
    uploading->setContentsMargins(8, 4, 8, 4);
    uploading->setSpacing(6);
    auto* busy = new QProgressBar(uploadingRow_);
    busy->setObjectName("mediaUploadingIndicator");
    // An empty range makes the bar run without a figure, as the upload reports only its end.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(40, 6);
    busy->setAccessibleName(tr("Uploading"));
    uploading->addWidget(busy);
    auto* uploadingText = new QLabel(tr("Uploading\u2026"), uploadingRow_);
    uploadingText->setFont(imagetiles::captionFont(uploadingText->font()));
    setTone(*uploadingText, TextTone::secondary);
    uploading->addWidget(uploadingText, 1);
    layout->addWidget(uploadingRow_);

    auto* line = new QFrame(column);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    auto* bar = new QWidget(column);
    bar->setObjectName("mediaFolderBar");
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(6);
    // Whether it can be pressed is settled in showUploadState, which also shows or hides the
    // reveal button.
    uploadButton_ = barButton("mediaUploadButton", "plus", tr("Upload"), tr("Add images to the selected folder"), bar);
    connect(uploadButton_, &QToolButton::clicked, this, &MediaLibraryPane::upload);
    row->addWidget(uploadButton_);
    row->addStretch(1);
    revealButton_ = barButton("mediaRevealButton", "arrow.up.forward.square", {}, tr("Show in file manager"), bar);
    connect(revealButton_, &QToolButton::clicked, this, &MediaLibraryPane::reveal);
    row->addWidget(revealButton_);
    layout->addWidget(bar);
    return column;
}

QWidget* MediaLibraryPane::buildImageArea() {
    imageStack_ = new QStackedWidget(this);
    imageStack_->setObjectName("mediaImageArea");
    auto* select = new ContentUnavailable("photo.on.rectangle.angled", tr("Select a folder"),
                                          tr("Choose a folder from the list to view its images, or upload new ones."),
                                          imageStack_);
    select->setObjectName("mediaSelectFolder");
    // insertWidget appends when the index lies past the end, so the pages have to go in by rising
    // number for the enum to fit.
    imageStack_->insertWidget(selectPage, select);

    auto* empty = new ContentUnavailable("photo", tr("No images yet"), {}, imageStack_);
    empty->setObjectName("mediaNoImages");
    // The description was given no text, so its label is hidden to leave no gap above the button.
    // This relies on ContentUnavailable having a label of that name.
    empty->findChild<QLabel*>("contentUnavailableDescription")->hide();
    uploadImagesButton_ = new QPushButton(symbolIcon("plus"), tr("Upload images\u2026"), empty);
    uploadImagesButton_->setObjectName("mediaUploadImagesButton");
    uploadImagesButton_->setDefault(true);
    uploadImagesButton_->setAutoDefault(false);
    connect(uploadImagesButton_, &QPushButton::clicked, this, &MediaLibraryPane::upload);
    // Under the title, above the closing stretch.
    auto* emptyLayout = static_cast<QVBoxLayout*>(empty->layout());
    // Takes the place of the last item and pushes that one down: with four items the button goes
    // in at 3 and the stretch moves to 4. The cast relies on ContentUnavailable using a
    // QVBoxLayout.
    emptyLayout->insertWidget(emptyLayout->count() - 1, uploadImagesButton_, 0, Qt::AlignHCenter);
    imageStack_->insertWidget(emptyPage, empty);

    auto* gridHolder = new QWidget(imageStack_);
    auto* gridLayout = new QVBoxLayout(gridHolder);
    gridLayout->setContentsMargins(12, 12, 12, 12);
    // Tiles may range from 120 to 160 in width, while their height follows the pane's font.
    AdaptiveGridView::Layout tiles;
    tiles.minWidth = 120;
    tiles.maxWidth = kWidestTile;
    tiles.spacing = 12;
    tiles.tileHeight = KioskImageDelegate::tileHeight(font());
    grid_ = new AdaptiveGridView(tiles, gridHolder);
    grid_->setObjectName("mediaImageGrid");
    grid_->setAccessibleName(tr("Images"));
    grid_->setModel(imageModel_);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* delegate = new KioskImageDelegate(grid_);
    grid_->setItemDelegate(delegate);
    // Queued: the question opens after the click or the key is done with the grid.
    const auto remove = [this](const QModelIndex& index) {
        const auto& images = imageModel_->images();
        if (index.row() < 0 || index.row() >= static_cast<int>(images.size())) return;
        // Copied before the call is queued: by the time the question opens, a new listing may have
        // replaced the model's images, and the row could mean another file.
        KioskImage image = images[static_cast<std::size_t>(index.row())];
        QMetaObject::invokeMethod(this, [this, image] { confirmRemove(image); }, Qt::QueuedConnection);
    };
    connect(delegate, &KioskImageDelegate::removeRequested, this, remove);
    connect(grid_, &AdaptiveGridView::deletePressed, this, remove);
    gridLayout->addWidget(grid_);
    imageStack_->insertWidget(gridPage, gridHolder);
    return imageStack_;
}

void MediaLibraryPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each appearance lists the folders anew; a window coming back from the dock is none.
    if (hasAccess_ && !event->spontaneous()) loadFolders();
}

// Refreshes the folder list only. With a folder already selected, its images are not listed again;
// with none, the first folder is selected, which starts the listing of its images.
void MediaLibraryPane::loadFolders() {
    tasks_.runLatest(
        this, foldersGeneration_, [files = files_] { return files->folders(); },
        [this](std::vector<KioskImageFolder> folders) {
            // Has to come before showFolders, whose rows store positions in this list.
            folders_ = std::move(folders);
            showFolders();
            // An existing selection stays, even when its folder is gone from the list.
            if (!selected_ && !folders_.empty()) select(folders_.front());
        });
}

// The one way selected_ changes. The old tiles go at once, so they are not seen under the new
// folder while its listing runs. imagesLoaded_ must be false before showImages, or the cleared
// model would be taken for an empty folder.
void MediaLibraryPane::select(std::optional<KioskImageFolder> folder) {
    selected_ = std::move(folder);
    imagesLoaded_ = false;
    imageModel_->setImages({});
    showSelectedRow();
    showImages();
    showUploadState();
    loadImages();
}

void MediaLibraryPane::loadImages() {
    if (!selected_) {
        // Moves the generation on without starting a task, so a listing still under way for the
        // former folder is dropped instead of filling the cleared grid.
        imagesGeneration_.next();
        return;
    }
    // Only the latest listing lands, so the tiles always belong to the folder now selected.
    tasks_.runLatest(
        this, imagesGeneration_, [files = files_, folder = selected_->path] { return files->images(folder); },
        [this](std::vector<KioskImage> images) {
            // Set before showImages, which needs it to tell a folder listed as empty from one not
            // listed yet.
            imagesLoaded_ = true;
            imageModel_->setImages(std::move(images));
            showImages();
        });
}

// Asks for files and copies them into the selected folder in the background. The folder is fixed
// when the task starts, so choosing another one meanwhile does not redirect the copies.
void MediaLibraryPane::upload() {
    if (!selected_ || isUploading() || !dialogs_) return;
    OpenFilesRequest panel;
    panel.title = tr("Upload Images");
    // Qt reads the patterns from the brackets, separated by spaces, as in "Images (*.png *.PNG
    // *.jpg)".
    panel.nameFilters = {tr("Images (%1)").arg(imagePatterns().join(' '))};
    panel.allowsMultiple = true;
    const auto files = dialogs_->openFiles(this, panel);
    // The selection is tested again because it may have changed while the dialog was open, and its
    // path is read just below.
    if (files.empty() || !selected_) return;
    // Each increase must be matched by one decrease, so both the result callback and the error
    // callback take it back. Otherwise the buttons would stay disabled.
    ++uploads_;
    showUploadState();
    tasks_.run(
        this, [store = files_, folder = selected_->path, files] { return store->upload(folder, files); },
        [this](KioskUploadResult result) {
            --uploads_;
            showUploadState();
            // A name removed earlier and uploaded again must not show the old picture.
            for (const auto& copied : result.copied) {
                // The size and fit are passed along with the path, so they need to be those the
                // tiles use for the same picture.
                loader_->recheck(text(copied.string()), imageModel_->thumbnailSize(), ImageFit::fillCrop);
            }
            // Lists the folder selected now, which need not be the one uploaded to. A result can
            // carry both copied files and a failure, so the new images are requested before the
            // message is shown.
            loadImages();
            if (result.failure) showError(text(*result.failure));
        },
        [this](const QString& error) {
            // The error path makes the same clean-up and also lists again, since some files may
            // have been copied before the error.
            --uploads_;
            showUploadState();
            loadImages();
            showError(error);
        });
}

// Asks first and deletes only on the Remove button. Without dialogs_ there is no way to ask, so
// nothing is removed.
void MediaLibraryPane::confirmRemove(const KioskImage& image) {
    if (!dialogs_) return;
    const QString answer = dialogs_->message(
        alertParent(this),
        {QMessageBox::Warning,
         tr("Remove image?"),
         tr("This removes \"%1\" from the Kiosk folder. Themes that reference this file will lose it \u2014 the "
            "image itself is not recoverable.")
             .arg(text(image.name)),
         {{tr("Remove"), QMessageBox::DestructiveRole}, {tr("Cancel"), QMessageBox::RejectRole}}});
    // Compares translated labels, so this text must stay the same as the one on the button above.
    if (answer != tr("Remove")) return;
    // The path as listed, bytes and all: a name shown with replacement characters still works.
    tasks_.run(
        this, [store = files_, path = image.path] { return store->remove(path); },
        [this](std::optional<std::string> failure) {
            // Lists again whether or not the removal worked, so the grid shows what is really in
            // the folder when a message comes up.
            loadImages();
            if (failure) showError(text(*failure));
        },
        [this](const QString& error) {
            loadImages();
            showError(error);
        });
}

// Does nothing without a selected folder or a desktop_. A failure comes back as a reason and is
// shown like the pane's other errors.
void MediaLibraryPane::reveal() {
    if (!selected_ || !desktop_) return;
    desktop_->reveal(text(selected_->path.string()), this, [this](const QString& reason) { showError(reason); });
}

// The common end for failures of upload, removal and reveal. Without dialogs_ no message appears.
void MediaLibraryPane::showError(const QString& message) {
    if (!dialogs_) return;
    dialogs_->message(alertParent(this), {QMessageBox::Warning, tr("Media Library error"), message,
                                         {{tr("OK"), QMessageBox::RejectRole}}});
}

void MediaLibraryPane::showFolders() {
    // Raised before clear(), because dropping the rows changes the current index and would
    // otherwise reach select() with no folder.
    rebuildingFolders_ = true;
    folderModel_->clear();
    const QColor secondary = toneColor(TextTone::secondary, palette());
    for (std::size_t i = 0; i < folders_.size(); ++i) {
        const auto& folder = folders_[i];
        // The folder with this reserved name gets an icon of its own; its row works like the
        // others.
        const bool uncategorized = folder.name == KioskFolderImages::kUncategorized;
        auto* item = new QStandardItem(
            tintedSymbolIcon(uncategorized ? "folder.badge.questionmark" : "folder", secondary, 32), text(folder.name));
        item->setData(text(folder.path.string()), kFolderPathRole);
        item->setData(static_cast<int>(i), kFolderIndexRole);
        item->setToolTip(plainTextToolTip(text(folder.name)));
        folderModel_->appendRow(item);
    }
    // The flag is a plain bool and does not nest: showSelectedRow raises it again for itself and
    // leaves it lowered.
    rebuildingFolders_ = false;
    folderStack_->setCurrentIndex(folders_.empty() ? 1 : 0);
    showSelectedRow();
}

// Brings the list's highlight in line with selected_, matching by path because rows shift when
// folders come and go. If the selected folder moves from row 1 to row 2, row 2 is highlighted. If
// it is no longer listed, row stays -1 and the highlight is cleared, while selected_ itself
// remains.
void MediaLibraryPane::showSelectedRow() {
    rebuildingFolders_ = true;
    int row = -1;
    // Testing selected_ in the loop condition keeps its path from being read when there is no
    // selection.
    for (int i = 0; selected_ && i < folderModel_->rowCount(); ++i) {
        if (folderModel_->item(i)->data(kFolderPathRole).toString() == text(selected_->path.string())) row = i;
    }
    if (row >= 0) {
        // Setting the current index sends currentChanged just as a click does; the flag raised
        // above keeps it from selecting the folder a second time.
        folderList_->selectionModel()->setCurrentIndex(folderModel_->index(row, 0), QItemSelectionModel::ClearAndSelect);
    } else {
        folderList_->selectionModel()->clear();
    }
    rebuildingFolders_ = false;
}

// A folder whose listing is still running has no rows either, but it gets the blank grid page, so
// "No images yet" does not flash up before the answer is known.
void MediaLibraryPane::showImages() {
    if (!selected_) {
        imageStack_->setCurrentIndex(selectPage);
    } else if (imagesLoaded_ && imageModel_->rowCount() == 0) {
        imageStack_->setCurrentIndex(emptyPage);
    } else {
        imageStack_->setCurrentIndex(gridPage);
    }
}

// Must be called after each change of selected_ or uploads_. The button on the empty page needs no
// test for a selection, because showImages shows that page only when a folder is selected.
void MediaLibraryPane::showUploadState() {
    uploadButton_->setEnabled(selected_.has_value() && !isUploading());
    revealButton_->setVisible(selected_.has_value());
    uploadingRow_->setVisible(isUploading());
    uploadImagesButton_->setEnabled(!isUploading());
}

}  // namespace mevo
