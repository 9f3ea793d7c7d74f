/*
 * Paints one code's photos as a single strip or a wrapping grid of tiles, without a child widget
 * per photo, and turns mouse, keyboard and menu input into calls on the pane. Selection, hero and
 * thumbnail size live in the pane and are read from it when needed; refresh() compares them with
 * what was last shown and repaints on a difference. tileRect() is the one source of geometry for
 * painting, hit tests, tool tips and the focus ring. Painting a tile asks PhotoThumbnails for its
 * image, which may start a load, and the arrived signal brings the repaint.
 */
#include "ui/photofinder/PhotoTiles.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "ui/common/FixedColors.h"
#include "ui/common/OutsideText.h"
#include "ui/photofinder/PhotoFinderView.h"
#include "ui/photofinder/PhotoThumbnails.h"
#include "ui/photofinder/PhotoTilesAccessible.h"
#include "ui/photofinder/TileArt.h"

namespace mevo {
namespace {

constexpr double kCornerRadius = PhotoThumbnails::kCornerRadius;
constexpr int kMarkSide = 18;
constexpr int kMarkInset = 4;
constexpr int kBottomInset = 4;

// Grows with the tile but stays legible on small ones: 200 gives 26, while 80 would give 10 and is
// raised to 12.
int starFontPixels(int thumbnailSize) { return std::max(12, static_cast<int>(std::lround(0.13 * thumbnailSize))); }

}  // namespace

PhotoTiles::PhotoTiles(PhotoFinderView& view, std::string code, std::vector<ImageInfo> images, Layout layout,
                       QWidget* parent)
    : QWidget(parent), view_(view), code_(std::move(code)), images_(std::move(images)), layout_(layout) {
    // Before the first accessible event: Qt keeps the interface it makes for it.
    installPhotoTilesAccessibility();
    setObjectName(layout_ == Layout::strip ? "photoStrip" : "photoGrid");
    setAccessibleName(tr("Photos of %1").arg(QString::fromStdString(code_)));
    setFocusPolicy(Qt::StrongFocus);
    for (const auto& image : images_) ids_.insert(image.id);
    QSizePolicy policy(layout_ == Layout::strip ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Only the grid's height follows from its width; the strip is one row at any width.
    policy.setHeightForWidth(layout_ == Layout::grid);
    setSizePolicy(policy);
    // The signal comes for photos of every code in the pane, so ids_ keeps the other sections from
    // repainting.
    connect(&view_.thumbnails(), &PhotoThumbnails::arrived, this, [this](const QString& id) {
        if (ids_.count(id.toStdString())) update();
    });
}

QSize PhotoTiles::tileSize() const {
    if (layout_ == Layout::strip) return {kStripWidth, kStripHeight};
    const int side = view_.thumbnailSize();
    // Tiles are about 3:2: a side of 150 gives a height of 100.
    return {side, static_cast<int>(std::lround(0.667 * side))};
}

int PhotoTiles::columns(int width) const {
    const int available = width - 2 * kInset;
    // A row of n tiles has n - 1 gaps, so one extra gap is added to the width before dividing by
    // tile plus gap. The floor of 1 covers a widget narrower than a tile and keeps callers from
    // dividing by zero.
    return std::max(1, (available + kSpacing) / (tileSize().width() + kSpacing));
}

QRect PhotoTiles::tileRect(std::size_t index) const {
    const QSize tile = tileSize();
    const int i = static_cast<int>(index);
    if (layout_ == Layout::strip) return {kInset + i * (tile.width() + kSpacing), 0, tile.width(), tile.height()};
    // Adaptive columns: each cell takes an even share of the row, the tile at its leading edge.
    const int cols = columns(width());
    // Width left over after the columns widens the cells, not the tiles. A cell is never narrower
    // than its tile, so tiles do not overlap in a widget that is too narrow.
    const int cell = std::max(tile.width(), (width() - 2 * kInset - (cols - 1) * kSpacing) / cols);
    return {kInset + (i % cols) * (cell + kSpacing), (i / cols) * (tile.height() + kSpacing), tile.width(),
            tile.height()};
}

QRect PhotoTiles::starRect(std::size_t index) const {
    const QRect tile = tileRect(index);
    // The 10 extra are 5 on each side of the drawn star, which makes the clickable square larger
    // than the symbol: at a thumbnail size of 200 it is 36 for a star of 26. QRect::right() is the
    // last column inside the tile, hence the + 1 below to sit flush with the edge.
    const int side = starFontPixels(view_.thumbnailSize()) + 10;
    return {tile.right() + 1 - side, tile.top(), side, side};
}

QSize PhotoTiles::sizeHint() const {
    const int n = static_cast<int>(images_.size());
    if (layout_ == Layout::strip) {
        return {2 * kInset + n * kStripWidth + std::max(0, n - 1) * kSpacing, kStripHeight};
    }
    // Before its first layout the grid may be narrower than one tile, so the height is worked out
    // for at least one full column.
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
    // With no rows the formula below would count a negative gap.
    if (n == 0) return 0;
    // Rounds up to whole rows: 7 photos in 3 columns give (7 + 2) / 3 = 3 rows, so three tile
    // heights and two gaps.
    const int rows = (n + columns(width) - 1) / columns(width);
    return rows * tileSize().height() + (rows - 1) * kSpacing + kBottomInset;
}

void PhotoTiles::setImages(std::vector<ImageInfo> images) {
    images_ = std::move(images);
    ids_.clear();
    for (const auto& image : images_) ids_.insert(image.id);
    // Keeps the keyboard position where it was if it still exists, else moves it to the last
    // photo, or to 0 when none are left.
    current_ = std::min(current_, images_.empty() ? std::size_t{0} : images_.size() - 1);
    // look() does not cover the photos themselves, so a new list could compare equal. It always
    // holds separators and never equals an empty string, so clearing forces the refresh below.
    shownLook_.clear();
    // The strip is as wide as its tiles; the grid as high as its rows.
    if (layout_ == Layout::strip) resize(sizeHint());
    refresh();
}

std::string PhotoTiles::look() const {
    // Everything from the pane that changes the drawing, as one comparable string. At size 150,
    // selecting, with hero "a" and the second of two photos selected it reads "150s|a|01"; outside
    // selection mode it is "150|a|". Whatever else the pane comes to influence in paintTile() has
    // to be added here, or refresh() will skip it.
    std::string shown = std::to_string(view_.thumbnailSize()) + (view_.selecting() ? "s" : "") + "|" + view_.heroOf(code_).value_or("") + "|";
    if (view_.selecting()) {
        for (std::size_t index = 0; index < images_.size(); ++index) shown += tileSelected(index) ? '1' : '0';
    }
    return shown;
}

void PhotoTiles::refresh() {
    std::string now = look();
    if (now == shownLook_) return;
    shownLook_ = std::move(now);
    if (layout_ == Layout::grid) {
        // The thumbnail size may have changed, and with it the number of rows, so the layout is
        // told before the repaint.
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
        // Gaps, insets and the empty end of the last row belong to no tile.
        if (tileRect(index).contains(point)) return index;
    }
    return std::nullopt;
}

void PhotoTiles::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const auto hero = view_.heroOf(code_);
    // Refilled by paintTile(), so it holds the ids touched by this paint event alone; a partial
    // repaint leaves just its own tiles in it.
    drawn_.clear();
    for (std::size_t index = 0; index < images_.size(); ++index) {
        // Skipping a tile also skips its thumbnail request, so photos outside the exposed area are
        // neither loaded nor marked as recently used.
        if (!tileRect(index).intersects(event->rect())) continue;
        paintTile(painter, index, hero);
    }
    if (hasFocus() && current_ < images_.size()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        // Drawn after all tiles so none covers it, and pulled in by 1 so the 2 wide pen stays
        // within the tile.
        painter.drawRoundedRect(QRectF(tileRect(current_)).adjusted(1, 1, -1, -1), kCornerRadius, kCornerRadius);
    }
}

void PhotoTiles::paintTile(QPainter& painter, std::size_t index, const std::optional<std::string>& hero) {
    const auto& image = images_[index];
    const QRect tile = tileRect(index);
    drawn_.insert(image.id);
    const QPalette& colours = palette();
    TileArt& art = view_.tileArt();
    const qreal ratio = devicePixelRatioF();
    // The photo comes shaped to the tile: a copy, unless it stands in from another size.
    if (const QImage* thumbnail = view_.thumbnails().find(image.id, tile.size(), ratio)) {
        // Rounded before comparing, as fractional ratios do not divide evenly: a height of 187 at
        // ratio 1.5 is loaded as 281 pixels, which reads back as 187.33. Without the rounding,
        // such an image would take the scaling branch every time.
        if (thumbnail->deviceIndependentSize().toSize() == tile.size()) {
            painter.drawImage(tile.topLeft(), *thumbnail);
        } else {
            painter.drawImage(QRectF(tile), *thumbnail);
        }
    } else {
        // A small still progress ring: the load itself repaints the tile when it lands.
        painter.drawPixmap(tile.topLeft(), art.placeholder(tile.size(), ratio, withOpacity(systemSecondaryColor(colours), 0.1),
                                                           withOpacity(systemSecondaryColor(colours), 0.6)));
    }

    const bool selected = view_.selectedIds().count(image.id) > 0;
    const bool isHero = hero && *hero == image.id;
    const auto outline = [&](const QColor& colour, int width) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(tile), kCornerRadius, kCornerRadius);
        painter.setPen(QPen(colour, width));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    };
    // The two layouts outline different things: the strip its selected photos, the grid its hero.
    if (layout_ == Layout::strip && view_.selecting() && selected) outline(systemAccentColor(colours), 3);
    if (layout_ == Layout::grid && isHero) outline(fixedColor(FixedColor::yellow), 2);
    if (view_.selecting()) {
        // The grid's trailing corner belongs to the star, so its mark sits at the leading edge.
        const int x = layout_ == Layout::strip ? tile.right() + 1 - kMarkInset - kMarkSide : tile.left() + kMarkInset;
        const QRect mark(x, tile.top() + kMarkInset, kMarkSide, kMarkSide);
        if (selected) {
            // The filled mark in the accent colour with its check in white.
            painter.setPen(Qt::NoPen);
            painter.setBrush(systemAccentColor(colours));
            painter.drawEllipse(mark.adjusted(1, 1, -1, -1));
            painter.drawPixmap(mark.adjusted(3, 3, -3, -3), art.symbol("checkmark", fixedColor(FixedColor::white), kMarkSide - 6));
        } else {
            painter.drawPixmap(mark, art.symbol("circle", fixedColor(FixedColor::white), kMarkSide));
        }
    }
    if (layout_ == Layout::grid) {
        // Takes off the margin that starRect() adds for clicking.
        const QRect star = starRect(index).adjusted(5, 5, -5, -5);
        const int side = star.width();
        const char* symbol = isHero ? "star.fill" : "star";
        const QColor colour = isHero ? fixedColor(FixedColor::yellow) : fixedColor(FixedColor::white);
        // A dark halo keeps a white star readable on a light photo.
        painter.setOpacity(0.55);
        painter.drawPixmap(star.translated(0, 1), art.symbol(symbol, fixedColor(FixedColor::black), side));
        // The painter is shared with the tiles still to come and the focus ring, so the opacity
        // must go back.
        painter.setOpacity(1);
        painter.drawPixmap(star, art.symbol(symbol, colour, side));
    }
}

void PhotoTiles::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    const auto index = tileAt(event->position().toPoint());
    if (!index) return;
    // Set before either action, so that the keys carry on from the photo clicked.
    current_ = *index;
    // The star lies inside its tile and is tested first; the early return keeps a click on it from
    // also toggling the selection.
    if (layout_ == Layout::grid && starRect(*index).contains(event->position().toPoint())) {
        view_.toggleHero(code_, images_[*index].id);
        return;
    }
    view_.toggleSelection(images_[*index].id);
}

void PhotoTiles::contextMenuEvent(QContextMenuEvent* event) {
    if (layout_ != Layout::strip) return;
    // The menu key acts on the current photo wherever the pointer is; a mouse request acts on the
    // tile under it.
    const auto index = event->reason() == QContextMenuEvent::Keyboard && current_ < images_.size()
                           ? std::optional<std::size_t>(current_)
                           : tileAt(event->pos());
    if (!index) return;
    const std::string id = images_[*index].id;
    // The pane owns the menu, not the tile: a rescan may replace the tiles while it is open,
    // and its items still turn the photo they were opened on.
    auto* menu = new QMenu(&view_);
    menu->setObjectName("tileMenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    PhotoFinderView* view = &view_;
    for (const auto& [text, degrees] : {std::pair{tr("Rotate 90\u00b0 clockwise"), 90},
                                        std::pair{tr("Rotate 90\u00b0 counter-clockwise"), -90},
                                        std::pair{tr("Rotate 180\u00b0"), 180}}) {
        // Captures the pane, the id and the angle but nothing of this widget, and has the pane as
        // its context, so the item works after these tiles are gone.
        connect(menu->addAction(text), &QAction::triggered, view,
                [view, id, degrees] { view->rotateSelected({id}, degrees); });
    }
    menu->popup(event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(tileRect(*index).center())
                                                               : event->globalPos());
}

bool PhotoTiles::isHero(std::size_t index) const {
    const auto hero = view_.heroOf(code_);
    // The index is not checked here: callers pass one below images_.size().
    return hero && *hero == images_[index].id;
}

bool PhotoTiles::tileSelected(std::size_t index) const { return view_.selectedIds().count(images_[index].id) > 0; }

QString PhotoTiles::tileName(std::size_t index) const {
    // Selection and hero are part of the name, which is why keyPressEvent() reports a name change
    // after toggling either.
    QString name = QString::fromStdString(images_[index].filename);
    if (tileSelected(index)) name += tr(", selected");
    if (layout_ == Layout::grid && isHero(index)) name += tr(", hero");
    return name;
}

void PhotoTiles::moveCurrent(std::size_t index) {
    if (images_.empty()) return;
    // The clamp lets callers step past the end: the right key on the last photo stays there.
    current_ = std::min(index, images_.size() - 1);
    update();
    // The ring stays in sight: the strip scrolls sideways, the day's column up and down.
    const QRect tile = tileRect(current_);
    // Walks the whole parent chain, since scroll areas can be nested and each has to bring the
    // tile into its own view.
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(up);
        if (!area || !area->widget()) continue;
        const QPoint centre = mapTo(area->widget(), tile.center());
        // The margins are half a tile plus the spacing around its centre, so the whole tile comes
        // into view and not just its middle.
        area->ensureVisible(centre.x(), centre.y(), tile.width() / 2 + kSpacing, tile.height() / 2 + kSpacing);
    }
    // Without focus there is nothing to announce; the child number is the photo's index, counted
    // from 0.
    if (hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(static_cast<int>(current_));
        QAccessible::updateAccessibility(&focus);
    }
}

void PhotoTiles::keyPressEvent(QKeyEvent* event) {
    if (images_.empty()) return QWidget::keyPressEvent(event);
    // Zero marks the strip, which has no rows: there the up and down keys break out to the base
    // class instead of being used up here.
    const std::size_t across = layout_ == Layout::grid ? static_cast<std::size_t>(columns(width())) : 0;
    const auto changed = [this](std::size_t index) {
        // One accessible change for the item that now reads differently.
        QAccessibleEvent name(this, QAccessible::NameChanged);
        name.setChild(static_cast<int>(index));
        QAccessible::updateAccessibility(&name);
    };
    switch (event->key()) {
    case Qt::Key_Left:
        if (current_ > 0) moveCurrent(current_ - 1);
        return;
    case Qt::Key_Right:
        moveCurrent(current_ + 1);
        return;
    case Qt::Key_Up:
        if (across == 0) break;
        // From the first row the key does nothing, yet it is still consumed.
        if (current_ >= across) moveCurrent(current_ - across);
        return;
    case Qt::Key_Down:
        if (across == 0) break;
        // Stays put when no photo lies directly below: with 7 photos in 3 columns, index 3 moves
        // to 6, but 5 would need 8.
        if (current_ + across < images_.size()) moveCurrent(current_ + across);
        return;
    case Qt::Key_Space:
        view_.toggleSelection(images_[current_].id);
        changed(current_);
        return;
    case Qt::Key_H:
        // Plain H only; with Shift, Ctrl or another modifier the key goes on to the base class.
        // The keypad flag is masked out and does not count as one.
        if (layout_ != Layout::grid || (event->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)) != Qt::KeyboardModifiers()) break;
        view_.toggleHero(code_, images_[current_].id);
        changed(current_);
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void PhotoTiles::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The index does not change; this scrolls the current tile into sight, draws the ring and
    // announces the photo to assistive technology.
    moveCurrent(current_);
}

void PhotoTiles::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // The ring is painted only while focused, so it has to be wiped here.
    update();
}

bool PhotoTiles::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && layout_ == Layout::grid) {
        auto* help = static_cast<QHelpEvent*>(event);
        const auto index = tileAt(help->pos());
        // The star is tested before the rest of the tile, as in mouseReleaseEvent(), so the tip
        // describes what a click there would do.
        if (index && starRect(*index).contains(help->pos())) {
            QToolTip::showText(help->globalPos(), isHero(*index) ? tr("Remove as hero photo") : tr("Set as hero photo"),
                               this);
        } else if (index) {
            // The keys of a tile, under its file name.
            const QString keys = isHero(*index) ? tr("H: remove as hero photo") : tr("H: set as hero photo");
            QToolTip::showText(help->globalPos(),
                               plainTextToolTip(QString::fromStdString(images_[*index].filename) + "\n" + keys), this);
        } else {
            // Between tiles, a tip left from the previous one would describe the wrong photo.
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}

}  // namespace mevo
