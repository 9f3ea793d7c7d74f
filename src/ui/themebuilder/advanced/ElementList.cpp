/*
 * Builds the clickable list of a screen's settings items and artwork slots, and shows which row is
 * selected. showScreen throws the old rows away and makes new ones, then showSelection marks the
 * chosen row; when just the selection changes, showSelection alone is enough. A click or key press
 * does not select a row by itself: the row emits rowClicked, the list passes it on, and the
 * highlight changes when the owner calls back with a selection. Each row's checked state therefore
 * mirrors selected_, which setSelected alone changes.
 */
#include "ui/themebuilder/advanced/ElementList.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/common/AccessibleTextRole.h"
#include "ui/common/ElidedLabel.h"
#include "ui/common/FixedColors.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/TintedSymbol.h"
#include "ui/common/ToneColors.h"
#include "ui/themebuilder/CaptionText.h"

namespace mevo {
namespace {

QString textOf(const std::string& value) { return QString::fromStdString(value); }

// The rows' text a little under the body size.
constexpr double kRowTextScale = 12.0 / 13.0;
// One width for all icons, so the labels start at the same x whatever the shape of the symbol.
constexpr int kIconBox = 16;
constexpr int kMarkSide = 5;

// The customised mark: a small accent-coloured dot.
class CustomizedDot : public QWidget {
public:
    explicit CustomizedDot(QWidget* parent) : QWidget(parent) {
        setObjectName("customizedMark");
        setFixedSize(kMarkSide, kMarkSide);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Read from the palette at each paint, so the dot follows a palette change. The row's icon
        // is tinted once, in the constructor.
        painter.setBrush(systemAccentColor(palette()));
        painter.drawEllipse(rect());
    }
};

}  // namespace

ElementRow::ElementRow(const std::string& rowId, const QString& label, const std::string& icon,
                       themebuilder::RowMark mark, QWidget* parent)
    : QAbstractButton(parent), rowId_(rowId) {
    using themebuilder::RowMark;
    setObjectName(textOf("row_" + rowId));
    setCheckable(true);
    // Checked only through setSelected: a toggle (a click, Space, a screen reader's) asks for
    // the row, the builder answers.
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        {
            const QSignalBlocker quiet(this);  // never the request below
            // Undoes the toggle the button has already made. Clicking an unselected row arrives
            // with checked true, goes back to false and then sends the request; clicking the
            // selected row arrives with false, goes back to true and sends nothing.
            setChecked(selected_);
        }
        if (checked) Q_EMIT rowClicked(textOf(rowId_));
    });
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    // The mark is fixed for the row's lifetime. A changed mark needs a new row, which showScreen
    // makes.
    setProperty("customized", mark == RowMark::customized);
    setProperty("hidden", mark == RowMark::hidden);
    setProperty("selected", false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);

    const QPalette& colors = palette();
    const QColor secondary = systemSecondaryColor(colors);
    const QColor iconColor = mark == RowMark::hidden       ? withOpacity(secondary, 0.4)
                             : mark == RowMark::customized ? systemAccentColor(colors)
                                                           : secondary;
    auto* iconLabel = new QLabel(this);
    iconLabel->setObjectName("rowIcon");
    iconLabel->setFixedWidth(kIconBox);
    iconLabel->setAlignment(Qt::AlignCenter);
    iconLabel->setPixmap(tintedSymbol(icon, iconColor, 14));
    row->addWidget(iconLabel);

    auto* title = new ElidedLabel(label, this);
    title->setObjectName("rowLabel");
    title->setFont(scaledFont(title->font(), kRowTextScale));
    if (mark == RowMark::hidden) setTone(*title, TextTone::secondary);
    // The title takes the spare width, which pushes the mark to the row's far end.
    row->addWidget(title, 1);
    row->addSpacing(4);

    if (mark == RowMark::hidden) {
        auto* hiddenMark = new QLabel(this);
        hiddenMark->setObjectName("hiddenMark");
        hiddenMark->setPixmap(tintedSymbol("eye.slash", secondary, 12));
        row->addWidget(hiddenMark);
    } else if (mark == RowMark::customized) {
        row->addWidget(new CustomizedDot(this));
    }
}

void ElementRow::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    {
        // Without the blocker the toggled handler would take this for a user's request and emit
        // rowClicked.
        const QSignalBlocker quiet(this);
        setChecked(selected);
    }
    setProperty("selected", selected);
    update();
}

void ElementRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (selected_) painter.fillRect(rect(), withOpacity(systemAccentColor(palette()), 0.12));
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        // The one-pixel pen draws one pixel beyond the rectangle's width. In a row 100 wide the
        // outline runs from pixel 1 to 98, which leaves one free pixel on both sides.
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

// Plain arrows move the focus without selecting. Return and Enter emit the request directly,
// without a toggle, and other keys, such as Space, go to the base class.
void ElementRow::keyPressEvent(QKeyEvent* event) {
    const int step = event->key() == Qt::Key_Up ? -1 : event->key() == Qt::Key_Down ? 1 : 0;
    if (step != 0 && event->modifiers() == Qt::NoModifier) {
        const auto rows = parentWidget()->findChildren<ElementRow*>(Qt::FindDirectChildrenOnly);
        // Children are found in the order they were created, which is the order shown, and
        // headings are skipped by their type. With five rows, Down on index 4 gives 5, so the
        // focus stays put, yet the key still counts as handled.
        const auto at = rows.indexOf(this) + step;
        if (at >= 0 && at < rows.size() && rows.at(at)->isVisible()) rows.at(at)->setFocus(Qt::TabFocusReason);
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT rowClicked(textOf(rowId_));
    } else {
        QAbstractButton::keyPressEvent(event);
        return;
    }
    event->accept();
}

ElementList::ElementList(QWidget* parent) : QWidget(parent) {
    setObjectName("elementList");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    content_ = new QWidget(this);
    rows_ = new QVBoxLayout(content_);
    rows_->setContentsMargins(0, 0, 0, 8);
    rows_->setSpacing(0);
    layout->addWidget(content_);
    // Takes up the spare height, so a short list stays at the top.
    layout->addStretch(1);
}

QLabel* ElementList::addHeading(const QString& title, int spaceAbove) {
    auto* heading = captionText(title, TextTone::secondary, content_);
    heading->setObjectName("listHeading");
    markAsHeading(*heading);
    heading->setContentsMargins(12, spaceAbove, 12, 4);
    rows_->addWidget(heading);
    return heading;
}

ElementRow* ElementList::addRow(const std::string& rowId, const QString& label, const std::string& icon,
                                themebuilder::RowMark mark) {
    auto* row = new ElementRow(rowId, label, icon, mark, content_);
    connect(row, &ElementRow::rowClicked, this, &ElementList::rowClicked);
    rows_->addWidget(row);
    // Kept in step with the layout, since showSelection walks this vector and not the layout.
    rowWidgets_.push_back(row);
    return row;
}

void ElementList::showScreen(const ScreenArtworkCatalog::BuilderScreen& screen, const Theme& draft,
                             const themebuilder::BuilderSelection& selection) {
    using namespace themebuilder;
    // A row may be mid-click: it goes once its handler has returned.
    while (auto* item = rows_->takeAt(0)) {
        if (auto* widget = item->widget()) {
            widget->hide();
            // Taken out of the parent at once, so the arrow keys, which search the parent's
            // children, no longer find the old row while it waits for deletion.
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // takeAt hands over the layout item but not its widget, so the item is freed here
        // separately.
        delete item;
    }
    // Must happen before the new rows are added, or showSelection would go on to use rows that are
    // due for deletion.
    rowWidgets_.clear();
    const auto items = settingsItems(screen, draft);
    if (!items.empty()) {
        addHeading(tr("Settings"), 14);
        for (const auto& item : items) {
            addRow(sectionRowId(item.key), tr(item.title.c_str()), item.icon,
                   item.isCustomized ? RowMark::customized : RowMark::none);
        }
        auto* gap = new QWidget(content_);
        auto* inset = new QHBoxLayout(gap);
        inset->setContentsMargins(12, 6, 12, 6);
        inset->addWidget(horizontalDivider(gap));
        rows_->addWidget(gap);
    }
    // As the first heading it needs the 14 pixels above; after the settings, the divider's own
    // margins already give the space.
    addHeading(tr("Artwork"), items.empty() ? 14 : 0);
    for (const auto& slot : screen.slotKeys) {
        addRow(slot, textOf(ScreenArtworkCatalog::slotLabel(slot)), elementIcon(slot), artworkRowMark(slot, draft));
    }
    if (screen.slotKeys.empty()) {
        auto* none = captionText(tr("No artwork slots."), TextTone::secondary, content_);
        none->setObjectName("noArtworkSlots");
        QPalette faint = none->palette();
        faint.setColor(QPalette::WindowText, withOpacity(systemSecondaryColor(palette()), 0.6));
        none->setPalette(faint);
        none->setContentsMargins(12, 0, 12, 0);
        rows_->addWidget(none);
    }
    // New rows start unselected, so the selection has to be applied again after each rebuild.
    showSelection(selection);
}

void ElementList::showSelection(const themebuilder::BuilderSelection& selection) {
    for (auto* row : rowWidgets_) {
        // setSelected returns early when nothing changes, so a move of the selection repaints just
        // the row left and the row entered.
        row->setSelected(selection.isRowSelected(row->rowId()));
    }
}

}  // namespace mevo
