/*
 * Gives screen readers a list of photo items for a widget that paints its photos as tiles. Qt
 * calls the factory when it needs an interface for a PhotoTiles; the list it gets makes an item
 * the first time an index is asked for and keeps the item's id. List and items hold no photo data:
 * names, rectangles, selection and focus are read from the widget at each call, so they follow its
 * changes.
 */
#include "ui/photofinder/PhotoTilesAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <map>

#include "ui/photofinder/PhotoTiles.h"

namespace mevo {
namespace {

// One photo of the list; owns no widget of its own.
class TileItem : public QAccessibleInterface {
public:
    TileItem(PhotoTiles* tiles, int index) : tiles_(tiles), index_(index) {}

    // An item can outlive its photo and the widget: the QPointer turns null when the widget goes,
    // and an index past the new count fails here. With 3 photos left, the item of index 3 is
    // invalid, and valid again once there is a fourth.
    bool isValid() const override { return tiles_ && index_ < static_cast<int>(tiles_->count()); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return tiles_ ? tiles_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(tiles_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override {
        if (!isValid() || kind != QAccessible::Name) return {};
        return tiles_->tileName(static_cast<std::size_t>(index_));
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect tile = tiles_->tileRect(static_cast<std::size_t>(index_));
        // tileRect() is in the widget's coordinates, but accessibility clients expect the
        // screen's.
        return {tiles_->mapToGlobal(tile.topLeft()), tile.size()};
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.focusable = true;
        state.selectable = true;
        state.selected = tiles_->tileSelected(static_cast<std::size_t>(index_));
        // Keyboard focus stays with the widget, so an item counts as focused only while the widget
        // has it and the ring is on this tile.
        state.focused = tiles_->hasFocus() && tiles_->current() == static_cast<std::size_t>(index_);
        return state;
    }

private:
    QPointer<PhotoTiles> tiles_;
    int index_;
};

class TilesList : public QAccessibleWidget {
public:
    explicit TilesList(PhotoTiles* tiles) : QAccessibleWidget(tiles, QAccessible::List) {}
    // Registering hands an item over to Qt's cache, so it is freed through its id and not with
    // delete.
    ~TilesList() override {
        for (const auto& [index, id] : items_) QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return static_cast<int>(tiles()->count()); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        // Registered once per index: Qt hands out the same item each time it is asked.
        auto found = items_.find(index);
        if (found == items_.end()) {
            found = items_.emplace(index, QAccessible::registerAccessibleInterface(new TileItem(tiles(), index))).first;
        }
        return QAccessible::accessibleInterface(found->second);
    }
    // Searches only the items handed out so far; an interface that is not among them gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (const auto& [index, id] : items_) {
            if (QAccessible::accessibleInterface(id) == child) return index;
        }
        return -1;
    }
    // With no photos, child() rejects index 0 and the result is null.
    QAccessibleInterface* focusChild() const override {
        return tiles()->hasFocus() ? child(static_cast<int>(tiles()->current())) : nullptr;
    }
    // A point in the gap between two tiles belongs to no item.
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint local = tiles()->mapFromGlobal(QPoint(x, y));
        for (int index = 0; index < childCount(); ++index) {
            if (tiles()->tileRect(static_cast<std::size_t>(index)).contains(local)) return child(index);
        }
        return nullptr;
    }

private:
    PhotoTiles* tiles() const { return static_cast<PhotoTiles*>(widget()); }
    mutable std::map<int, QAccessible::Id> items_;
};

// Null for other objects lets Qt try its other factories.
QAccessibleInterface* tilesFactory(const QString&, QObject* object) {
    if (auto* tiles = qobject_cast<PhotoTiles*>(object)) return new TilesList(tiles);
    return nullptr;
}

}  // namespace

void installPhotoTilesAccessibility() {
    // The static's initialiser runs on the first call only, so later calls install nothing.
    static const bool installed = [] {
        QAccessible::installFactory(&tilesFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace mevo
