/*
 * Builds a clickable tile from a media asset: a thumbnail, the set name with an optional size
 * warning, and a busy bar. The constructor lays out the child widgets once and starts on the
 * placeholder; showThumbnail can then swap the picture any number of times. The tile paints only
 * its own border and pressed tint, and the children draw over that. Pressing is left to
 * QAbstractButton, so whoever creates the tile connects to its signals and reads asset() for the
 * choice.
 */
#include "ui/themebuilder/advanced/inspector/LibraryTile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

#include "models/ScreenArtworkCatalog.h"
#include "models/themebuilder/ElementInspectorRules.h"
#include "ui/common/FixedColors.h"
#include "ui/common/TintedSymbol.h"
#include "ui/common/ToneColors.h"
#include "ui/themebuilder/CaptionText.h"
#include "ui/themebuilder/advanced/inspector/FutureWatch.h"
#include "ui/themebuilder/advanced/inspector/InspectorText.h"

namespace mevo {
LibraryTile::LibraryTile(const MediaAsset& asset, const std::string& slotKey, QWidget* parent)
    : QAbstractButton(parent), asset_(asset) {
    setObjectName(QString::fromStdString("libraryTile_" + asset.id));
    setCursor(Qt::PointingHandCursor);
    setToolTip(tr("Put this image on the element"));
    // The two-argument arg fills both places in one pass, so a set name that itself contains "%2"
    // is not filled in again.
    setAccessibleName(tr("Use %1 artwork for %2")
                          .arg(QString::fromStdString(asset.setName),
                               QString::fromStdString(ScreenArtworkCatalog::slotLabel(slotKey))));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);
    thumbnail_ = new QLabel(this);
    thumbnail_->setObjectName("tileThumbnail");
    thumbnail_->setFixedHeight(kThumbnailHeight);
    // A label's minimum size hint grows with its pixmap. The explicit 1 overrides that hint, so a
    // wide thumbnail cannot stop the tile from shrinking with its column.
    thumbnail_->setMinimumWidth(1);
    thumbnail_->setAlignment(Qt::AlignCenter);
    // The label covers much of the button, so mouse events must pass through it for the tile to be
    // pressed.
    thumbnail_->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(thumbnail_);

    auto* nameRow = new QHBoxLayout();
    nameRow->setSpacing(3);
    // This stretch and the one added after the warning share the spare width, which keeps the name
    // and its mark centred together.
    nameRow->addStretch(1);
    auto* name = new QLabel(this);
    name->setObjectName("tileSetName");
    name->setTextFormat(Qt::PlainText);
    useSecondCaptionFont(*name);
    setTone(*name, TextTone::secondary);
    name->setText(QString::fromStdString(asset.setName));
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    nameRow->addWidget(name);
    if (const auto mismatch = themebuilder::sizeMismatchMessage(asset, slotKey)) {
        auto* warning = new QLabel(this);
        warning->setObjectName("sizeWarning");
        // The mark is as tall as a line of the name, so it follows the caption font.
        const int side = QFontMetrics(name->font()).height();
        warning->setPixmap(tintedSymbol("exclamationmark.triangle.fill", fixedColor(FixedColor::orange), side));
        // Its own tooltip says what differs; a click on it still reaches the tile.
        warning->setToolTip(QString::fromStdString(*mismatch));
        warning->setAccessibleName(tr("Size doesn't match"));
        nameRow->addWidget(warning);
    }
    nameRow->addStretch(1);
    column->addLayout(nameRow);

    busy_ = busyBar("tileBusy", this);
    column->addWidget(busy_);
    showThumbnail({});
}

void LibraryTile::showThumbnail(const QImage& image) {
    const QColor secondary = systemSecondaryColor(palette());
    if (image.isNull()) {
        // The property records which of the two looks is up, so that it can be read from outside
        // without comparing pixmaps.
        thumbnail_->setProperty("placeholder", true);
        thumbnail_->setStyleSheet(
            QString("QLabel { background: %1; border-radius: 5px; }").arg(styleSheetColor(withOpacity(secondary, 0.15))));
        thumbnail_->setPixmap(tintedSymbol("photo", secondary, 22));
        return;
    }
    thumbnail_->setProperty("placeholder", false);
    thumbnail_->setStyleSheet(
        QString("QLabel { background: %1; border-radius: 5px; }").arg(styleSheetColor(withOpacity(secondary, 0.08))));
    thumbnail_->setPixmap(QPixmap::fromImage(image));
}

QWidget* LibraryTile::busyIndicator() const { return busy_; }

void LibraryTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor secondary = systemSecondaryColor(palette());
    if (isDown()) painter.setBrush(withOpacity(secondary, 0.12));
    painter.setPen(QPen(hasFocus() ? systemAccentColor(palette()) : withOpacity(secondary, 0.2), 1));
    // A pen one unit wide is centred on its path, so the half-unit inset keeps the whole line
    // inside the widget. For a width of 100 the path runs from 0.5 to 99.5 and the line covers 0
    // to 100.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

}  // namespace mevo
