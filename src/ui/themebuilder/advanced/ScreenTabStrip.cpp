/*
 * Shows the builder's screens as a scrolling row of tabs that can be picked, focused, and
 * reordered by drag or keyboard. The tabs turn input into calls on the strip, which emits
 * tabClicked or reorderRequested and changes neither the selection nor the order itself; the owner
 * answers through showTabs. The strip keeps the last draft, the selected key and the two drag
 * keys, and restyle works out each tab's look from them. A drag runs inside startDrag, so the drop
 * is handled before that method goes on to clear the drag state.
 */
#include "ui/themebuilder/advanced/ScreenTabStrip.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

#include "models/themebuilder/ScreenOrder.h"
#include "ui/common/FixedColors.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/TintedSymbol.h"

namespace mevo {
namespace {

QString textOf(const std::string& value) { return QString::fromStdString(value); }

// The titles a little under the body size.
constexpr double kTitleScale = 11.5 / 13.0;
// Used for the accent line under the selected tab and also as the row's bottom margin, so the line
// never covers the title.
constexpr int kLineHeight = 2;
constexpr int kBrushSide = 11;  // about 8 points

}  // namespace

ScreenTab::ScreenTab(const ScreenArtworkCatalog::BuilderScreen& screen, ScreenTabStrip& strip, QWidget* parent)
    : QAbstractButton(parent), key_(screen.key), strip_(strip) {
    setObjectName(textOf("screenTab_" + screen.key));
    setCheckable(true);
    // Checked only through showState: a toggle asks for the screen, the builder answers.
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        const QSignalBlocker quiet(this);
        // Puts back the state last shown, as the button has already toggled itself. The blocker
        // may last through the emit below, because that signal belongs to the strip and not to
        // this tab.
        setChecked(state_.selected);
        if (checked) Q_EMIT strip_.tabClicked(textOf(key_));
    });
    setAcceptDrops(true);
    setCursor(Qt::PointingHandCursor);
    setToolTip(textOf(themebuilder::screenTabToolTip(screen)));
    setAccessibleName(textOf(themebuilder::screenTabAccessibleName(screen)));
    setProperty("anchored", themebuilder::isAnchoredScreen(screen.key));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, kLineHeight);
    row->setSpacing(4);
    title_ = new QLabel(textOf(screen.title), this);
    title_->setObjectName("tabTitle");
    title_->setTextFormat(Qt::PlainText);
    row->addWidget(title_);
    brush_ = new QLabel(this);
    brush_->setObjectName("customArtworkMark");
    brush_->setPixmap(tintedSymbol("paintbrush.fill", fixedColor(FixedColor::blue), kBrushSide));
    brush_->setToolTip(tr("Has custom artwork"));
    brush_->hide();
    row->addWidget(brush_);
}

void ScreenTab::showState(const themebuilder::ScreenTabState& state) {
    state_ = state;
    {
        // Keeps the toggled handler from taking this change for a user's request.
        const QSignalBlocker quiet(this);
        setChecked(state.selected);
    }
    setProperty("selected", state.selected);
    setProperty("customArtwork", state.customArtwork);
    setProperty("dropTarget", state.dropTarget);
    // Scaled from the tab's own font, not the title's. Starting from the title's font would shrink
    // it again on each call: 13 to 11.5, then to about 10.2.
    title_->setFont(scaledFont(font(), kTitleScale, state.selected ? QFont::DemiBold : QFont::Normal));
    QPalette palette = title_->palette();
    palette.setColor(QPalette::WindowText,
                     state.selected ? systemAccentColor(this->palette()) : systemPrimaryColor(this->palette()));
    title_->setPalette(palette);
    brush_->setVisible(state.customArtwork);
    update();
}

void ScreenTab::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor accent = systemAccentColor(palette());
    if (state_.selected) {
        painter.fillRect(rect(), withOpacity(accent, 0.07));
        painter.fillRect(QRect(0, height() - kLineHeight, width(), kLineHeight), accent);
    }
    if (state_.dropTarget) {
        // The bar marks the edge where the dropped tab will land, which is before this one. Read
        // from right to left, that is the right edge: x is 78 in a tab 80 wide.
        const int x = layoutDirection() == Qt::RightToLeft ? width() - 2 : 0;
        painter.fillRect(QRect(x, 0, 2, height()), accent);
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

void ScreenTab::keyPressEvent(QKeyEvent* event) {
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    int step = 0;
    // The step counts positions in the tab order, not on the screen. In a right-to-left layout
    // later tabs lie further left, so Left means +1 there.
    if (event->key() == Qt::Key_Left) step = rightToLeft ? 1 : -1;
    if (event->key() == Qt::Key_Right) step = rightToLeft ? -1 : 1;
    // Alt with an arrow moves the tab itself; a plain arrow moves just the focus. With other
    // modifiers the key goes to the base class.
    if (step != 0 && event->modifiers() == Qt::AltModifier) {
        strip_.moveByKeyboard(key_, step);
    } else if (step != 0 && event->modifiers() == Qt::NoModifier) {
        strip_.focusNeighbour(key_, step);
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT strip_.tabClicked(textOf(key_));
    } else {
        QAbstractButton::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ScreenTab::mousePressEvent(QMouseEvent* event) {
    // The base class is not called, so the mouse never toggles the button. The stored point
    // becomes either a drag in mouseMoveEvent or a click in mouseReleaseEvent.
    if (event->button() == Qt::LeftButton) pressedAt_ = event->position().toPoint();
}

void ScreenTab::mouseMoveEvent(QMouseEvent* event) {
    if (!pressedAt_ || !(event->buttons() & Qt::LeftButton)) return;
    // Small shakes of the hand below the platform's drag distance still count as a click.
    if ((event->position().toPoint() - *pressedAt_).manhattanLength() < QApplication::startDragDistance()) return;
    // Cleared before the drag starts, so a release that arrives afterwards is not taken for a
    // click.
    pressedAt_.reset();
    strip_.startDrag(key_);
}

void ScreenTab::mouseReleaseEvent(QMouseEvent* event) {
    // Worked out before the reset below, which clears the press. Releasing outside the tab cancels
    // the click.
    const bool clicked = pressedAt_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressedAt_.reset();
    if (clicked) Q_EMIT strip_.tabClicked(textOf(key_));
}

void ScreenTab::dragEnterEvent(QDragEnterEvent* event) {
    // The drag of an anchored tab carries no text, so it stops here and marks no target. Foreign
    // text gets through, and drop turns it down later.
    if (!event->mimeData()->hasText()) return;
    event->acceptProposedAction();
    strip_.setDropTarget(key_);
}

void ScreenTab::dragLeaveEvent(QDragLeaveEvent*) {
    // If another tab has already taken the mark, it is left alone.
    if (strip_.dropTargetKey() == key_) strip_.setDropTarget(std::nullopt);
}

void ScreenTab::dropEvent(QDropEvent* event) {
    if (strip_.drop(key_)) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

ScreenTabStrip::ScreenTabStrip(QWidget* parent) : QScrollArea(parent) {
    setObjectName("screenTabs");
    // The tabs take focus; the strip around them is no stop of its own.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    row_ = new QWidget(this);
    row_->setObjectName("screenTabRow");
    auto* layout = new QHBoxLayout(row_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Keeps the tabs together at the start of the row. showTabs inserts them by index, so the
    // stretch stays behind them.
    layout->addStretch(1);
    setWidget(row_);
    // exec returns only when the drag is over, and the cleanup in startDrag relies on that.
    runDrag_ = [](QDrag& drag) { drag.exec(Qt::MoveAction); };
}

void ScreenTabStrip::showTabs(const std::vector<std::string>& order, const Theme& draft,
                              const std::string& selectedScreenKey) {
    // Kept because a drag restyles the tabs with no new call from the owner.
    draft_ = draft;
    selectedScreenKey_ = selectedScreenKey;
    screens_ = themebuilder::tabScreens(order);
    const auto& screens = screens_;
    const auto shown = shownKeys();
    std::vector<std::string> wanted;
    for (const auto& screen : screens) wanted.push_back(screen.key);
    // The layout is touched only when the keys or their order differ. A new draft or selection
    // just restyles the tabs.
    if (shown != wanted) {
        auto* layout = static_cast<QHBoxLayout*>(row_->layout());
        std::vector<ScreenTab*> kept;
        for (const auto& screen : screens) {
            // Existing tabs are reused, so a reorder moves the widgets instead of making new ones.
            // The lookup still searches the old tabs_, which is replaced further down.
            ScreenTab* found = tab(screen.key);
            if (!found) found = new ScreenTab(screen, *this, row_);
            layout->removeWidget(found);
            kept.push_back(found);
        }
        for (auto* old : tabs_) {
            // Deletion waits for the event loop, since a tab that drops out may still be running
            // the handler that led here.
            if (std::find(kept.begin(), kept.end(), old) == kept.end()) old->deleteLater();
        }
        tabs_ = kept;
        for (std::size_t index = 0; index < tabs_.size(); ++index) {
            layout->insertWidget(static_cast<int>(index), tabs_[index]);
        }
    }
    restyle();
    // An unknown key gives null, and the row then stays where it is.
    if (auto* selected = tab(selectedScreenKey)) ensureWidgetVisible(selected, 0, 0);
}

ScreenTab* ScreenTabStrip::tab(const std::string& key) const {
    for (auto* tab : tabs_) {
        if (tab->key() == key) return tab;
    }
    return nullptr;
}

std::vector<std::string> ScreenTabStrip::shownKeys() const {
    std::vector<std::string> keys;
    for (auto* tab : tabs_) keys.push_back(tab->key());
    return keys;
}

void ScreenTabStrip::restyle() {
    for (const auto& screen : screens_) {
        // The result of tab is used unchecked, so tabs_ must hold a tab for each entry in
        // screens_. That is why showTabs updates tabs_ before it restyles.
        tab(screen.key)->showState(
            themebuilder::screenTabState(screen, draft_, selectedScreenKey_, draggingKey_, dropTargetKey_));
    }
    // Set after the titles have their fonts, as the weight and size feed into the row's size hint.
    setFixedHeight(row_->sizeHint().height());
}

void ScreenTabStrip::wheelEvent(QWheelEvent* event) {
    // No bars to drag: a plain wheel moves the row sideways.
    const QPoint step = event->angleDelta();
    auto* bar = horizontalScrollBar();
    // A usual wheel notch of 120 moves the row 60 pixels. A sideways delta wins over a vertical
    // one, and the scroll bar keeps the value within its range.
    bar->setValue(bar->value() - (step.x() != 0 ? step.x() : step.y()) / 2);
    event->accept();
}

void ScreenTabStrip::startDrag(const std::string& key) {
    QDrag drag(tab(key));
    auto* data = new QMimeData();
    // An anchored tab carries nothing and remembers nothing: it cannot move.
    if (!themebuilder::isAnchoredScreen(key)) {
        // Must be set before the drag runs, because drop reads it while runDrag_ is still busy.
        draggingKey_ = key;
        data->setText(textOf(key));
    }
    drag.setMimeData(data);
    runDrag_(drag);
    // However the drag ended, a later drop of foreign text must not reorder with this key.
    draggingKey_.reset();
    setDropTarget(std::nullopt);
}

void ScreenTabStrip::setDropTarget(const std::optional<std::string>& key) {
    // Spares a restyle of the whole row when the target has not changed.
    if (key == dropTargetKey_) return;
    dropTargetKey_ = key;
    restyle();
}

void ScreenTabStrip::focusNeighbour(const std::string& key, int step) {
    const auto at = std::find_if(tabs_.begin(), tabs_.end(), [&](const ScreenTab* tab) { return tab->key() == key; });
    if (at == tabs_.end()) return;
    const auto index = (at - tabs_.begin()) + step;
    // At either end of the row the focus stays where it is instead of wrapping round.
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(tabs_.size())) return;
    tabs_[static_cast<std::size_t>(index)]->setFocus(Qt::TabFocusReason);
    ensureWidgetVisible(tabs_[static_cast<std::size_t>(index)], 0, 0);
}

void ScreenTabStrip::moveByKeyboard(const std::string& key, int step) {
    const auto at = std::find_if(tabs_.begin(), tabs_.end(), [&](const ScreenTab* tab) { return tab->key() == key; });
    if (at == tabs_.end() || themebuilder::isAnchoredScreen(key)) return;
    const auto index = (at - tabs_.begin()) + step;
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(tabs_.size())) return;
    const std::string& neighbour = tabs_[static_cast<std::size_t>(index)]->key();
    // An anchored neighbour cannot be passed, so it keeps its place just as an anchored tab does.
    if (themebuilder::isAnchoredScreen(neighbour)) return;
    // A drop lands before its target: left goes before the neighbour, right puts the
    // neighbour before this tab.
    if (step < 0) {
        Q_EMIT reorderRequested(textOf(key), textOf(neighbour));
    } else {
        // With the order a, b, c, moving b right asks for c to go before b, which gives a, c, b.
        // Moving b left asks for b before a, which gives b, a, c.
        Q_EMIT reorderRequested(textOf(neighbour), textOf(key));
    }
}

bool ScreenTabStrip::drop(const std::string& key) {
    const auto dragged = draggingKey_;
    // The drag state is copied and cleared before the signal goes out, so a handler that calls
    // showTabs does not draw the old target mark again.
    draggingKey_.reset();
    dropTargetKey_.reset();
    restyle();
    // Without a remembered key the text came from elsewhere or the drag was not one of ours, and a
    // tab dropped on itself changes nothing. In both cases the event is ignored.
    if (!dragged || *dragged == key) return false;
    Q_EMIT reorderRequested(textOf(*dragged), textOf(key));
    return true;
}

}  // namespace mevo
