/*
 * Lets staff pick, drop or remove the image of one slot and shows the current one. A drop on the
 * preview and the file panel both end in the picked signal, and neither changes the shown image:
 * that happens when the caller passes the new path to setCurrentURL(). The preview reads the path,
 * the hover flag and the loader from its owner, and refreshes when the path changes, when a
 * recheck is asked for and when the loader reports an arrival.
 */
#include "ui/themebuilder/editor/ThemeImageUploader.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "models/themebuilder/MediaArtworkRules.h"
#include "ui/common/DialogPresenter.h"
#include "ui/common/ScaledImageLoader.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/ToneColors.h"
#include "ui/themebuilder/CaptionText.h"
#include "ui/themebuilder/editor/MediaChoosers.h"

namespace mevo {

// The slot's image fitted into a rounded box, or a dashed drop area while there is none that
// decodes. Both take drops.
class ThemeImageUploader::Preview : public QWidget {
public:
    explicit Preview(ThemeImageUploader& owner) : QWidget(&owner), owner_(owner) {
        setObjectName("imagePreview");
        setFixedSize(kPreviewWidth, kPreviewHeight);
        setAcceptDrops(true);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(6, 6, 6, 6);
        column->setSpacing(4);
        column->addStretch(1);
        mark_ = new QLabel(this);
        mark_->setPixmap(symbolIcon("photo.on.rectangle.angled").pixmap(22, 22));
        mark_->setAlignment(Qt::AlignCenter);
        column->addWidget(mark_);
        hint_ = new QLabel(tr("Drop image\nor click Choose\u2026"), this);
        hint_->setObjectName("dropHint");
        hint_->setTextFormat(Qt::PlainText);
        hint_->setAlignment(Qt::AlignCenter);
        QFont small = hint_->font();
        small.setPointSizeF(small.pointSizeF() * 0.75);
        hint_->setFont(small);
        setTone(*hint_, TextTone::secondary);
        column->addWidget(hint_);
        column->addStretch(1);
        // The first request for an image may not be ready; this asks the loader again once one has
        // arrived.
        connect(&owner_.images_, &ScaledImageLoader::imageArrived, this, &Preview::refresh);
    }

    // The image as the loader holds it now; while the same file is read again the last
    // image stays, so a recheck never flashes the drop area.
    void refresh() {
        const QString path = owner_.currentURL_ ? QString::fromStdString(owner_.currentURL_->string()) : QString();
        // A different path must not keep showing the previous slot image while the new one loads.
        if (path != shownPath_ || path.isEmpty()) image_ = QImage();
        shownPath_ = path;
        if (!path.isEmpty()) {
            // Ready replaces the image and unavailable clears it; in any other state the image
            // held so far stays.
            const auto result = owner_.images_.image(path, size(), ImageFit::fit);
            if (result.state == ScaledImageLoader::State::ready) image_ = result.image;
            if (result.state == ScaledImageLoader::State::unavailable) image_ = QImage();
        }
        mark_->setVisible(image_.isNull());
        hint_->setVisible(image_.isNull());
        update();
    }
    const QImage& image() const { return image_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor secondary = toneColor(TextTone::secondary, palette());
        const auto tinted = [](QColor colour, double alpha) {
            colour.setAlphaF(alpha);
            return colour;
        };
        if (!image_.isNull()) {
            QPainterPath box;
            // Inset by half the 1 px border, so the stroke is not cut at the widget's edge. The
            // same path serves as fill, clip and border.
            box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
            painter.fillPath(box, tinted(secondary, 0.08));
            painter.setClipPath(box);
            // Fits and centres the image: 280 x 90 in the 140 x 90 box becomes 140 x 45, and
            // moving its centre from y 22 to y 44 leaves 22 px above and 23 px below.
            const QRect target(QPoint(0, 0), image_.size().scaled(size(), Qt::KeepAspectRatio));
            painter.drawImage(target.translated(rect().center() - target.center()), image_);
            // The border is centred on the clip path, so with clipping still on its outer half
            // would be lost.
            painter.setClipping(false);
            painter.setPen(QPen(tinted(secondary, 0.25), 1));
            painter.drawPath(box);
            return;
        }
        const QColor blue = toneColor(TextTone::blue, palette());
        // The hover highlight belongs to the drop area; while an image is shown it has no visible
        // effect.
        const bool targeted = owner_.targeted_;
        QPainterPath area;
        // The 1.5 px stroke inside the edge.
        area.addRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
        painter.fillPath(area, targeted ? tinted(blue, 0.05) : tinted(secondary, 0.05));
        QPen dashes(targeted ? blue : tinted(secondary, 0.55), 1.5);
        // Qt measures dashes in pen widths, so dividing by 1.5 gives dashes of 4 px and gaps of 3
        // px.
        dashes.setDashPattern({4.0 / 1.5, 3.0 / 1.5});
        painter.setPen(dashes);
        painter.drawPath(area);
    }
    void dragEnterEvent(QDragEnterEvent* event) override {
        // Any drag with URLs is accepted and highlighted here; file type, location and the
        // disabled state are checked on the drop, in acceptDrop().
        if (!event->mimeData()->hasUrls()) return;
        event->acceptProposedAction();
        owner_.setTargeted(true);
    }
    void dragMoveEvent(QDragMoveEvent* event) override {
        if (event->mimeData()->hasUrls()) event->acceptProposedAction();
    }
    void dragLeaveEvent(QDragLeaveEvent*) override { owner_.setTargeted(false); }
    void dropEvent(QDropEvent* event) override {
        // Qt sends no leave event after a drop, so the highlight has to be cleared here, whether
        // or not the drop is taken.
        owner_.setTargeted(false);
        if (owner_.acceptDrop(event->mimeData()->urls())) {
            event->acceptProposedAction();
        } else {
            event->ignore();
        }
    }

private:
    ThemeImageUploader& owner_;
    QLabel* mark_ = nullptr;
    QLabel* hint_ = nullptr;
    QString shownPath_;
    QImage image_;
};

ThemeImageUploader::ThemeImageUploader(ThemeImageSlot slot, ScaledImageLoader& images, DialogPresenter* dialogs,
                                       QWidget* parent)
    : QWidget(parent), slot_(slot), images_(images), dialogs_(dialogs) {
    setObjectName("ThemeImageUploader");
    const QString title = QString::fromUtf8(themebuilder::slotTitle(slot_).data());
    setAccessibleName(title);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    preview_ = new Preview(*this);
    // The effect is created once and switched on and off by setUploadsDisabled(); the preview owns
    // it from setGraphicsEffect() on.
    dimming_ = new QGraphicsOpacityEffect(preview_);
    dimming_->setOpacity(0.5);
    dimming_->setEnabled(false);
    preview_->setGraphicsEffect(dimming_);
    row->addWidget(preview_, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    auto* heading = new QLabel(title, this);
    heading->setObjectName("slotTitle");
    heading->setTextFormat(Qt::PlainText);
    QFont callout = heading->font();
    callout.setWeight(QFont::Medium);
    heading->setFont(callout);
    column->addWidget(heading);
    auto* help = captionText(QString::fromUtf8(helpText(slot_).data()), TextTone::secondary, this);
    help->setObjectName("slotHelp");
    column->addWidget(help);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 2, 0, 0);
    buttons->setSpacing(8);
    choose_ = new QPushButton(tr("Choose\u2026"), this);
    choose_->setObjectName("chooseButton");
    choose_->setAccessibleName(tr("Choose %1").arg(title));
    // Inside a dialog a push button is auto-default, and Enter pressed elsewhere could open the
    // file panel; the same holds for Remove below.
    choose_->setAutoDefault(false);
    remove_ = new QPushButton(tr("Remove"), this);
    remove_->setObjectName("removeButton");
    remove_->setAccessibleName(tr("Remove %1").arg(title));
    remove_->setAutoDefault(false);
    setTone(*remove_, TextTone::red);
    // No file is set yet; setCurrentURL() shows the button once there is one.
    remove_->hide();
    buttons->addWidget(choose_);
    buttons->addWidget(remove_);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    row->addLayout(column, 1);

    connect(choose_, &QPushButton::clicked, this, &ThemeImageUploader::chooseImage);
    connect(remove_, &QPushButton::clicked, this, &ThemeImageUploader::removeRequested);
    preview_->refresh();
}

// Compares paths, not contents: a file replaced under the same name returns early here and needs
// recheck(). The new path is stored before the refresh, because the preview reads it from there.
void ThemeImageUploader::setCurrentURL(std::optional<std::filesystem::path> url) {
    remove_->setVisible(url.has_value());
    if (url == currentURL_) return;
    currentURL_ = std::move(url);
    preview_->refresh();
}

void ThemeImageUploader::setUploadsDisabled(bool disabled) {
    // The flag is needed besides the disabled buttons: acceptDrop() and chooseImage() test it
    // themselves, as the preview still receives drops and both can be called directly.
    disabled_ = disabled;
    dimming_->setEnabled(disabled);
    choose_->setEnabled(!disabled);
    remove_->setEnabled(!disabled);
}

void ThemeImageUploader::setTargeted(bool targeted) {
    if (targeted == targeted_) return;
    targeted_ = targeted;
    preview_->update();
}

void ThemeImageUploader::recheck() {
    if (!currentURL_) return;
    // Uses the same path, size and fit as the preview's own request. The refresh that follows
    // keeps the old image until the loader has a result.
    images_.recheck(QString::fromStdString(currentURL_->string()), preview_->size(), ImageFit::fit);
    preview_->refresh();
}

// Only the first URL counts: of a.png and b.png dropped together a.png is sent, and if the first
// is refused the others are not tried. False makes the preview ignore the drop event.
bool ThemeImageUploader::acceptDrop(const QList<QUrl>& urls) {
    if (disabled_ || urls.isEmpty()) return false;
    const QUrl& first = urls.front();
    // A web address is refused like a wrong type: only files on this machine are copied.
    if (!first.isLocalFile() || !themebuilder::isDroppableImageName(first.fileName().toStdString())) return false;
    Q_EMIT picked(std::filesystem::path(first.toLocalFile().toStdString()));
    return true;
}

void ThemeImageUploader::chooseImage() {
    if (disabled_ || !dialogs_) return;
    OpenFilesRequest panel;
    panel.title = QString::fromStdString(themebuilder::slotChooserTitle(slot_));
    panel.nameFilters = QStringList{imageNameFilter()};
    panel.allowsMultiple = false;
    const auto files = dialogs_->openFiles(this, panel);
    // An empty result, as after a cancelled panel, sends nothing.
    if (!files.empty()) Q_EMIT picked(files.front());
}

}  // namespace mevo
