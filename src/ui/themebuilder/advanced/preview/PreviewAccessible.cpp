/*
 * Presents the preview to assistive technology as a pane whose children are buttons, one per drawn
 * slot. The factory wraps the widget in PreviewAccessibleWidget, which makes a SlotAccessible the
 * first time a slot is asked for and keeps its registered id under the slot's key. Neither type
 * stores a frame: both read drawnSlots() on each call, so the tree follows what is drawn. A press
 * travels back as the widget's slotClicked signal.
 */
#include "ui/themebuilder/advanced/preview/PreviewAccessible.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <map>

#include "models/ScreenArtworkCatalog.h"
#include "ui/themebuilder/advanced/preview/AdvancedScreenPreview.h"

namespace mevo {

namespace {

// Empty both when the preview is gone and when the key is not drawn; callers treat the two alike.
std::optional<QRectF> slotFrame(const AdvancedScreenPreview* preview, const std::string& key) {
    if (!preview) return std::nullopt;
    for (const auto& [drawn, rect] : preview->drawnSlots())
        if (drawn == key) return rect;
    return std::nullopt;
}

// One drawn element; it looks its frame up afresh, so it goes invalid when the element leaves.
// Pressing it selects the element, as a click on it does.
class SlotAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    SlotAccessible(AdvancedScreenPreview* preview, std::string key) : preview_(preview), key_(std::move(key)) {}

    bool isValid() const override { return slotFrame(preview_, key_).has_value(); }
    // No QObject stands behind a slot, so Qt cannot find the interface by object; the parent
    // registers it and finds it by id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return preview_ ? preview_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(preview_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? QString::fromStdString(ScreenArtworkCatalog::slotLabel(key_)) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const auto frame = slotFrame(preview_, key_);
        if (!frame) return {};
        // The frame is in the preview's own coordinates, so its corner is mapped to the screen.
        // Having a frame also proves that preview_ is alive.
        return QRect(preview_->mapToGlobal(frame->topLeft().toPoint()), frame->size().toSize());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.selectable = true;
        state.selected = preview_ && preview_->selectedSlot() == key_;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast to the second base matters: its address differs from that of the first, and the
        // caller gets only a void pointer.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& name) override {
        // The slot may have left since the reader last saw it; isValid() also rules out a null
        // preview_.
        if (name == pressAction() && isValid()) Q_EMIT preview_->slotClicked(QString::fromStdString(key_));
    }

private:
    // Turns null when the widget is destroyed, so an interface that outlives it reports itself
    // invalid.
    QPointer<AdvancedScreenPreview> preview_;
    std::string key_;
};

class PreviewAccessibleWidget : public QAccessibleWidget {
public:
    explicit PreviewAccessibleWidget(AdvancedScreenPreview* preview) : QAccessibleWidget(preview, QAccessible::Pane) {}
    ~PreviewAccessibleWidget() override {
        // Slots have no QObject whose end would remove their interfaces, so the registered ones
        // are deleted here by id.
        for (const auto& [key, id] : children_) QAccessible::deleteAccessibleInterface(id);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return QString::fromStdString(preview()->screen().title) + " preview";
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return static_cast<int>(preview()->drawnSlots().size()); }
    // Goes from index to key to id, so a slot keeps its interface when its position changes. If
    // slots A and B were drawn and only B remains, child(0) returns what child(1) returned before.
    QAccessibleInterface* child(int index) const override {
        const auto slots = preview()->drawnSlots();
        if (index < 0 || index >= static_cast<int>(slots.size())) return nullptr;
        const auto& key = slots[static_cast<std::size_t>(index)].first;
        auto found = children_.find(key);
        if (found == children_.end()) {
            const auto id = QAccessible::registerAccessibleInterface(new SlotAccessible(preview(), key));
            found = children_.emplace(key, id).first;
        }
        return QAccessible::accessibleInterface(found->second);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto slots = preview()->drawnSlots();
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const auto found = children_.find(slots[i].first);
            // A slot without an id was never handed out, so it cannot be the child sought, and
            // none is created for the search.
            if (found != children_.end() && QAccessible::accessibleInterface(found->second) == child)
                return static_cast<int>(i);
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPointF local = preview()->mapFromGlobal(QPoint(x, y));
        const auto slots = preview()->drawnSlots();
        // Walks from the last slot to the first, so where frames overlap the later one wins. The
        // signed index lets the loop end below zero, and at once when nothing is drawn.
        for (auto i = static_cast<int>(slots.size()) - 1; i >= 0; --i)
            if (slots[static_cast<std::size_t>(i)].second.contains(local)) return child(i);
        return nullptr;
    }

private:
    AdvancedScreenPreview* preview() const { return static_cast<AdvancedScreenPreview*>(widget()); }

    // Mutable because the const child() fills it on demand. Entries stay when a slot leaves and
    // serve again if it returns.
    mutable std::map<std::string, QAccessible::Id> children_;
};

QAccessibleInterface* previewFactory(const QString& className, QObject* object) {
    // The class name test is what makes the cast below valid; null leaves the object to other
    // factories.
    if (className != QLatin1String("mevo::AdvancedScreenPreview") || !object || !object->isWidgetType()) return nullptr;
    return new PreviewAccessibleWidget(static_cast<AdvancedScreenPreview*>(object));
}

}  // namespace

void installPreviewAccessibility() {
    // Each time, not once per process: Qt drops its factories with the application object,
    // and installing one already there adds nothing.
    QAccessible::installFactory(previewFactory);
}

}  // namespace mevo
