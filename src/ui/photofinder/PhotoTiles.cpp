#include "ui/photofinder/PhotoTiles.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "ui/common/FixedColors.h"
#include "ui/common/TintedSymbol.h"
#include "ui/photofinder/PhotoFinderView.h"
#include "ui/photofinder/PhotoThumbnails.h"

namespace mevo {
namespace {

constexpr double kCornerRadius = 6;
constexpr int kMarkSide = 18;
constexpr int kMarkInset = 4;
constexpr int kBottomInset = 4;

// The part of `image` that covers `target` when scaled to fill it, centred.
QRectF coveringSource(const QImage& image, const QSizeF& target) {
    const double scale = std::max(target.width() / image.width(), target.height() / image.height());
    const QSizeF shown(target.width() / scale, target.height() / scale);
    return {(image.width() - shown.width()) / 2, (image.height() - shown.height()) / 2, shown.width(), shown.height()};
}

int starFontPixels(int thumbnailSize) { return std::max(12, static_cast<int>(std::lround(0.13 * thumbnailSize))); }

}  // namespace

PhotoTiles::PhotoTiles(PhotoFinderView& view, std::string code, std::vector<ImageInfo> images, Layout layout,
                       QWidget* parent)
    : QWidget(parent), view_(view), code_(std::move(code)), images_(std::move(images)), layout_(layout) {
    setObjectName(layout_ == Layout::strip ? "photoStrip" : "photoGrid");
    setAccessibleName(tr("Photos of %1").arg(QString::fromStdString(code_)));
    for (const auto& image : images_) ids_.insert(image.id);
    QSizePolicy policy(layout_ == Layout::strip ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(layout_ == Layout::grid);
    setSizePolicy(policy);
    connect(&view_.thumbnails(), &PhotoThumbnails::arrived, this, [this](const QString& id) {
        if (ids_.count(id.toStdString())) update();
    });
}

QSize PhotoTiles::tileSize() const {
    if (layout_ == Layout::strip) return {kStripWidth, kStripHeight};
    const int side = view_.thumbnailSize();
    return {side, static_cast<int>(std::lround(0.667 * side))};
}

int PhotoTiles::columns(int width) const {
    const int available = width - 2 * kInset;
    return std::max(1, (available + kSpacing) / (tileSize().width() + kSpacing));
}

QRect PhotoTiles::tileRect(std::size_t index) const {
    const QSize tile = tileSize();
    const int i = static_cast<int>(index);
    if (layout_ == Layout::strip) return {kInset + i * (tile.width() + kSpacing), 0, tile.width(), tile.height()};
    // Adaptive columns: each cell takes an even share of the row, the tile at its leading edge.
    const int cols = columns(width());
    const int cell = std::max(tile.width(), (width() - 2 * kInset - (cols - 1) * kSpacing) / cols);
    return {kInset + (i % cols) * (cell + kSpacing), (i / cols) * (tile.height() + kSpacing), tile.width(),
            tile.height()};
}

QRect PhotoTiles::starRect(std::size_t index) const {
    const QRect tile = tileRect(index);
    const int side = starFontPixels(view_.thumbnailSize()) + 10;
    return {tile.right() + 1 - side, tile.top(), side, side};
}

QSize PhotoTiles::sizeHint() const {
    const int n = static_cast<int>(images_.size());
    if (layout_ == Layout::strip) {
        return {2 * kInset + n * kStripWidth + std::max(0, n - 1) * kSpacing, kStripHeight};
    }
    const int width = std::max(this->width(), 2 * kInset + tileSize().width());
    return {width, heightForWidth(width)};
}

QSize PhotoTiles::minimumSizeHint() const {
    if (layout_ == Layout::strip) return sizeHint();
    return {2 * kInset + tileSize().width(), tileSize().height()};
}

int PhotoTiles::heightForWidth(int width) const {
    if (layout_ == Layout::strip) return kStripHeight;
    const int n = static_cast<int>(images_.size());
    if (n == 0) return 0;
    const int rows = (n + columns(width) - 1) / columns(width);
    return rows * tileSize().height() + (rows - 1) * kSpacing + kBottomInset;
}

void PhotoTiles::refresh() {
    if (layout_ == Layout::grid) {
        updateGeometry();
        setMinimumHeight(heightForWidth(width()));
    }
    update();
}

void PhotoTiles::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Scroll areas do not all ask for the height of a width: the grid keeps its own.
    if (layout_ == Layout::grid) setMinimumHeight(heightForWidth(width()));
}

std::optional<std::size_t> PhotoTiles::tileAt(const QPoint& point) const {
    for (std::size_t index = 0; index < images_.size(); ++index) {
        if (tileRect(index).contains(point)) return index;
    }
    return std::nullopt;
}

void PhotoTiles::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const auto hero = view_.heroOf(code_);
    drawn_.clear();
    for (std::size_t index = 0; index < images_.size(); ++index) {
        if (!tileRect(index).intersects(event->rect())) continue;
        paintTile(painter, index, hero);
    }
}

void PhotoTiles::paintTile(QPainter& painter, std::size_t index, const std::optional<std::string>& hero) {
    const auto& image = images_[index];
    const QRect tile = tileRect(index);
    drawn_.insert(image.id);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(tile), kCornerRadius, kCornerRadius);
    const QPalette& colours = palette();
    if (const QImage* thumbnail = view_.thumbnails().find(image.id)) {
        painter.save();
        painter.setClipPath(shape);
        painter.drawImage(QRectF(tile), *thumbnail, coveringSource(*thumbnail, QSizeF(tile.size())));
        painter.restore();
    } else {
        painter.fillPath(shape, withOpacity(systemSecondaryColor(colours), 0.1));
        // A small still progress ring: the load itself repaints the tile when it lands.
        painter.setPen(QPen(withOpacity(systemSecondaryColor(colours), 0.6), 2));
        painter.drawArc(QRectF(tile.center().x() - 7, tile.center().y() - 7, 14, 14), 90 * 16, -270 * 16);
    }

    const bool selected = view_.selectedIds().count(image.id) > 0;
    const bool isHero = hero && *hero == image.id;
    if (layout_ == Layout::strip && view_.selecting() && selected) {
        painter.setPen(QPen(systemAccentColor(colours), 3));
        painter.drawPath(shape);
    }
    if (layout_ == Layout::grid && isHero) {
        painter.setPen(QPen(fixedColor(FixedColor::yellow), 2));
        painter.drawPath(shape);
    }
    if (view_.selecting()) {
        const int x = layout_ == Layout::strip ? tile.right() + 1 - kMarkInset - kMarkSide : tile.left() + kMarkInset;
        const QRect mark(x, tile.top() + kMarkInset, kMarkSide, kMarkSide);
        if (selected) {
            // The filled mark in the accent colour with its check in white.
            painter.setPen(Qt::NoPen);
            painter.setBrush(systemAccentColor(colours));
            painter.drawEllipse(mark.adjusted(1, 1, -1, -1));
            painter.drawPixmap(mark.adjusted(3, 3, -3, -3), tintedSymbol("checkmark", fixedColor(FixedColor::white), kMarkSide - 6));
        } else {
            painter.drawPixmap(mark, tintedSymbol("circle", fixedColor(FixedColor::white), kMarkSide));
        }
    }
    if (layout_ == Layout::grid) {
        const QRect star = starRect(index).adjusted(5, 5, -5, -5);
        const int side = star.width();
        const QColor colour = isHero ? fixedColor(FixedColor::yellow) : fixedColor(FixedColor::white);
        // A dark halo keeps a white star readable on a light photo.
        painter.setOpacity(0.55);
        painter.drawPixmap(star.translated(0, 1), tintedSymbol(isHero ? "star.fill" : "star", fixedColor(FixedColor::black), side));
        painter.setOpacity(1);
        painter.drawPixmap(star, tintedSymbol(isHero ? "star.fill" : "star", colour, side));
    }
}

void PhotoTiles::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    const auto index = tileAt(event->position().toPoint());
    if (!index) return;
    if (layout_ == Layout::grid && starRect(*index).contains(event->position().toPoint())) {
        view_.toggleHero(code_, images_[*index].id);
        return;
    }
    view_.toggleSelection(images_[*index].id);
}

void PhotoTiles::contextMenuEvent(QContextMenuEvent* event) {
    if (layout_ != Layout::strip) return;
    const auto index = tileAt(event->pos());
    if (!index) return;
    const std::string id = images_[*index].id;
    QMenu menu(this);
    for (const auto& [text, degrees] : {std::pair{tr("Rotate 90\u00b0 clockwise"), 90},
                                        std::pair{tr("Rotate 90\u00b0 counter-clockwise"), -90},
                                        std::pair{tr("Rotate 180\u00b0"), 180}}) {
        connect(menu.addAction(text), &QAction::triggered, this,
                [this, id, degrees] { view_.rotateSelected({id}, degrees); });
    }
    menu.exec(event->globalPos());
}

bool PhotoTiles::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && layout_ == Layout::grid) {
        auto* help = static_cast<QHelpEvent*>(event);
        const auto index = tileAt(help->pos());
        if (index && starRect(*index).contains(help->pos())) {
            const auto hero = view_.heroOf(code_);
            QToolTip::showText(help->globalPos(),
                               hero && *hero == images_[*index].id ? tr("Remove as hero photo") : tr("Set as hero photo"),
                               this);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}

}  // namespace mevo
