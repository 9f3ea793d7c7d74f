/*
 * Shows the draft's carousel images as a scrolling strip of thumbnails with an Add tile at the
 * end, above the controls for the loop's timing and transition. Adding goes from chooseFiles()
 * through a file dialog to SequentialUploads, whose progress signal drives showProgress().
 * Removing goes straight to the model. Neither path edits the strip itself: showTiles() rebuilds
 * it from the draft when the names change, and fills in file paths from the editor's URL cache,
 * which can change separately. Thumbnails get their pixels from a shared ScaledImageLoader and
 * repaint when it reports an arrival.
 */
#include "ui/themebuilder/editor/SplashCarouselGroup.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "models/themebuilder/MediaArtworkRules.h"
#include "ui/common/DialogPresenter.h"
#include "ui/common/ScaledImageLoader.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/ToneColors.h"
#include "ui/themebuilder/AddTile.h"
#include "ui/themebuilder/CaptionText.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/editor/DraftFieldAdaptors.h"
#include "ui/themebuilder/editor/EditorUrlCaches.h"
#include "ui/themebuilder/editor/MediaChoosers.h"
#include "ui/themebuilder/editor/PackageSectionWidgets.h"
#include "ui/themebuilder/editor/SequentialUploads.h"
#include "ui/themebuilder/editor/ThemeBuilderEditor.h"
#include "ui/themebuilder/editor/TimingSpinBox.h"

namespace mevo {
namespace {

constexpr int kRowLabelWidth = 120;

// One carousel image filling its rounded frame, or the "photo" placeholder while there is no
// file that decodes.
class CarouselThumbnail : public QWidget {
public:
    CarouselThumbnail(ScaledImageLoader& images, QWidget* parent) : QWidget(parent), images_(images) {
        setObjectName("carouselThumbnail");
        setFixedSize(SplashCarouselGroup::kThumbWidth, SplashCarouselGroup::kThumbHeight);
        // The signal is not tied to one path here, so an arrival makes each thumbnail ask the
        // loader again for its own image.
        connect(&images_, &ScaledImageLoader::imageArrived, this, &CarouselThumbnail::refresh);
    }
    void setPath(const QString& path) {
        // A new path drops the old picture at once, so a thumbnail does not show another file's
        // image while its own loads. The same path asks the loader to recheck the file instead,
        // and the current image stays up meanwhile.
        if (path != path_) {
            path_ = path;
            image_ = QImage();
        } else if (!path_.isEmpty()) {
            images_.recheck(path_, size(), ImageFit::fillCrop);
        }
        refresh();
    }
    bool showsImage() const { return !image_.isNull(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor secondary = toneColor(TextTone::secondary, palette());
        QPainterPath box;
        // The half-pixel inset centres the one-pixel outline on the pixel grid: across a width of
        // 120 the box runs from 0.5 to 119.5, so the stroke covers whole pixels and none of it
        // falls outside the widget.
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        if (image_.isNull()) {
            secondary.setAlphaF(0.08);
            painter.fillPath(box, secondary);
            const QRect mark(QPoint(0, 0), QSize(24, 24));
            painter.setOpacity(0.6);
            // QRect::center() rounds down, so the 24 px mark's centre is (11, 11) and the 120 by
            // 74 frame's is (59, 36). The shift of (48, 25) leaves 48 px on either side and 25 px
            // above and below.
            symbolIcon("photo").paint(&painter, mark.translated(rect().center() - mark.center()));
            return;
        }
        painter.setClipPath(box);
        // The image is drawn at its own size, centred, and the clip trims it to the rounded box.
        // Clipping ends before the outline is drawn, or the outer half of the stroke would be cut
        // off.
        painter.drawImage(QRect(QPoint(0, 0), image_.size()).translated(rect().center() - image_.rect().center()),
                          image_);
        painter.setClipping(false);
        secondary.setAlphaF(0.25);
        painter.setPen(QPen(secondary, 1));
        painter.drawPath(box);
    }

private:
    // While the same file is read again the last image stays.
    void refresh() {
        if (path_.isEmpty()) {
            image_ = QImage();
        } else {
            // A state other than ready or unavailable changes nothing, so a thumbnail without an
            // image keeps its placeholder until imageArrived brings it back here.
            const auto result = images_.image(path_, size(), ImageFit::fillCrop);
            if (result.state == ScaledImageLoader::State::ready) image_ = result.image;
            if (result.state == ScaledImageLoader::State::unavailable) image_ = QImage();
        }
        setProperty("showsImage", !image_.isNull());
        update();
    }

    ScaledImageLoader& images_;
    QString path_;
    QImage image_;
};

}  // namespace

SplashCarouselGroup::SplashCarouselGroup(ThemeBuilderEditor& editor, ScaledImageLoader& images, QWidget* parent)
    : QWidget(parent), editor_(editor), images_(images) {
    setObjectName("SplashCarouselGroup");
    auto& model = editor_.model();
    uploads_ = new SequentialUploads(
        model, [](ThemeBuilderViewModel& target, const std::filesystem::path& file) { return target.uploadCarouselImage(file); },
        this);
    auto* column = package_section::column(this, 10);
    column->addWidget(captionText(tr("Attract loop: after the splash sits idle, these images cross-fade full-screen "
                                     "until someone touches the kiosk. Leave empty to disable."),
                                  TextTone::secondary, this));

    strip_ = new QScrollArea(this);
    strip_->setObjectName("carouselStrip");
    strip_->setFrameShape(QFrame::NoFrame);
    strip_->setWidgetResizable(true);
    strip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* tiles = new QWidget(strip_);
    tileRow_ = new QHBoxLayout(tiles);
    tileRow_->setContentsMargins(0, 0, 0, 0);
    tileRow_->setSpacing(10);
    addTile_ = new AddTile(QSize(kThumbWidth, kThumbHeight), tiles);
    addTile_->setObjectName("carouselAddTile");
    addTile_->setAccessibleName(tr("Add carousel images"));
    // The Add tile and the stretch go in first; showTiles() inserts at the image's index, which
    // keeps both behind the images.
    tileRow_->addWidget(addTile_, 0, Qt::AlignVCenter);
    tileRow_->addStretch(1);
    strip_->setWidget(tiles);
    // The scroll area paints what it holds by default; the strip shows the card behind it.
    tiles->setAutoFillBackground(false);
    strip_->viewport()->setAutoFillBackground(false);
    column->addWidget(strip_);

    progress_ = captionText({}, TextTone::secondary, this);
    progress_->setObjectName("carouselUploadProgress");
    progress_->hide();
    column->addWidget(progress_);

    auto* idle = new TimingSpinBox(editor_, themebuilder::kCarouselIdleStepper, this);
    idle->setObjectName("carouselIdleStepper");
    column->addWidget(timingRow(tr("Start after"), idle));
    auto* interval = new TimingSpinBox(editor_, themebuilder::kCarouselIntervalStepper, this);
    interval->setObjectName("carouselIntervalStepper");
    column->addWidget(timingRow(tr("Slide every"), interval));
    auto* transition = new QComboBox(this);
    transition->setObjectName("carouselTransitionPicker");
    transition->setMaximumWidth(220);
    transition->setMinimumWidth(120);
    for (const auto& option : themebuilder::carouselTransitionOptions()) {
        transition->addItem(tr(option.title.c_str()), QString::fromStdString(option.tag));
    }
    bindDraftPicker(transition, model, &Theme::carouselTransition);
    column->addWidget(timingRow(tr("Transition"), transition));
    auto* fade = new TimingSpinBox(editor_, themebuilder::kCarouselFadeStepper, this);
    fade->setObjectName("carouselFadeStepper");
    column->addWidget(timingRow(tr("Transition time"), fade));

    connect(addTile_, &AddTile::clicked, this, &SplashCarouselGroup::chooseFiles);
    connect(uploads_, &SequentialUploads::progressChanged, this, &SplashCarouselGroup::showProgress);
    connect(&model, &ThemeBuilderViewModel::draftChanged, this, &SplashCarouselGroup::showTiles);
    connect(&editor_.urls(), &EditorUrlCaches::carouselURLsChanged, this, &SplashCarouselGroup::showTiles);
    showTiles();
    showProgress();
}

QWidget* SplashCarouselGroup::timingRow(const QString& label, QWidget* control) {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* caption = new QLabel(label, row);
    caption->setTextFormat(Qt::PlainText);
    caption->setFixedWidth(kRowLabelWidth);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTone(*caption, TextTone::secondary);
    layout->addWidget(caption, 0, Qt::AlignVCenter);
    // The control was created with the group as parent; it moves into the row so that the row owns
    // it.
    control->setParent(row);
    control->setAccessibleName(label);
    // The caption labels the control for screen readers too (a combo box is named only so).
    caption->setBuddy(control);
    layout->addWidget(control, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return row;
}

void SplashCarouselGroup::showTiles() {
    const auto names = editor_.model().draft().splashCarousel.value_or(std::vector<std::string>{});
    auto* strip = addTile_->parentWidget();
    // Tiles are rebuilt only when the names or their order differ, so a draft change to a timing
    // value leaves them in place. The paths below are set on each call, because the URL cache can
    // change while the names stay the same.
    if (names != shownNames_) {
        for (auto* tile : tiles_) delete tile;
        tiles_.clear();
        for (std::size_t index = 0; index < names.size(); ++index) {
            const std::string name = names[index];
            auto* tile = new QWidget(strip);
            tile->setObjectName("carouselTile");
            tile->setProperty("fileName", QString::fromStdString(name));
            auto* lines = package_section::column(tile, 4);
            lines->addWidget(new CarouselThumbnail(images_, tile));
            auto* trash = package_section::symbolButton("trash", tr("Remove"), tile);
            trash->setObjectName("carouselRemoveButton");
            trash->setAccessibleName(tr("Remove %1").arg(QString::fromStdString(name)));
            trash->setIconSize({14, 14});
            lines->addWidget(trash, 0, Qt::AlignHCenter);
            // The name is captured by value, so the button still removes the right image whatever
            // its position in the strip.
            connect(trash, &QToolButton::clicked, this, [this, name] { editor_.model().removeCarouselImage(name); });
            tileRow_->insertWidget(static_cast<int>(index), tile, 0, Qt::AlignVCenter);
            tiles_.push_back(tile);
        }
        shownNames_ = names;
        // Widgets join the focus chain in the order they are created, which would leave new tiles
        // after the Add tile; this puts the Add tile after the last one.
        if (!tiles_.empty()) setTabOrder(tiles_.back(), addTile_);
    }
    const auto& urls = editor_.urls().carouselURLs();
    for (auto* tile : tiles_) {
        const auto found = urls.find(tile->property("fileName").toString().toStdString());
        // CarouselThumbnail declares no Q_OBJECT, so it is looked up by object name as a plain
        // QWidget and cast. The cast holds only while nothing else in a tile carries that name. An
        // image without a known path gets an empty one and shows the placeholder.
        static_cast<CarouselThumbnail*>(tile->findChild<QWidget*>("carouselThumbnail"))
            ->setPath(found == urls.end() ? QString() : QString::fromStdString(found->second.string()));
    }
    // Sideways only: the strip is as high as its tiles and the bar that shows when they
    // overflow, so the rows below stay put either way.
    strip_->setFixedHeight(strip->sizeHint().height() + strip_->horizontalScrollBar()->sizeHint().height());
}

void SplashCarouselGroup::showProgress() {
    // isRunning() is already false when the run's last progressChanged arrives, so that signal is
    // what enables the Add tile again and hides the text.
    const bool running = uploads_->isRunning();
    addTile_->setEnabled(!running);
    progress_->setVisible(running);
    if (running) {
        progress_->setText(QString::fromStdString(themebuilder::uploadProgressText(uploads_->current(), uploads_->count())));
    }
}

void SplashCarouselGroup::chooseFiles() {
    DialogPresenter* dialogs = editor_.inputs().dialogs;
    if (!dialogs || uploads_->isRunning()) return;
    editor_.state().showCarouselImporter = true;
    OpenFilesRequest panel;
    panel.title = tr("Choose Carousel Images");
    panel.nameFilters = QStringList{imageNameFilter()};
    panel.allowsMultiple = true;
    // The dialog runs its own event loop: a reload may have replaced this group meanwhile.
    const QPointer<SplashCarouselGroup> alive(this);
    auto files = dialogs->openFiles(this, panel);
    if (!alive) return;
    editor_.state().showCarouselImporter = false;
    // An empty choice needs no check of its own, since start() ignores an empty list.
    uploads_->start(std::move(files));
}

}  // namespace mevo
