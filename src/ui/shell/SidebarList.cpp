/*
 * Shows the sidebar's groups as one flat list, with bold header rows that cannot be selected and
 * section rows that carry their section as item data. A selection made by the user is reported
 * through sectionChosen, while showLayout() and markSelection() change the list silently, so the
 * owner can redraw it without being asked to switch sections.
 */
#include "ui/shell/SidebarList.h"

#include <QFontMetrics>
#include <QPainter>
#include <QSignalBlocker>

#include "ui/common/PaneWidgets.h"

namespace mevo {

namespace {
// Set on section rows only; a row without this value is a header.
constexpr int kSectionRole = Qt::UserRole;

// The row icons are grey line drawings, which all but vanish on the selection's highlight:
// the selected row shows the same drawing in the highlight's text colour.
QIcon withSelectedTint(QIcon icon, QSize size, const QColor& tint) {
    QPixmap tinted = icon.pixmap(size);
    // An icon with nothing to draw gives a null pixmap, which cannot be painted on.
    if (tinted.isNull()) return icon;
    QPainter painter(&tinted);
    // SourceIn keeps the drawing's transparency and replaces its colour, so the fill tints the
    // lines and not the whole square.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(tinted.rect(), tint);
    // Painting must end before the pixmap is handed to the icon.
    painter.end();
    icon.addPixmap(tinted, QIcon::Selected);
    return icon;
}
}  // namespace

SidebarList::SidebarList(QWidget* parent) : QListWidget(parent) {
    setObjectName("SidebarList");
    setAccessibleName(tr("Sections"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setIconSize(QSize(18, 18));
    // Rows and headers keep off the window's edge, as the detail column's content does.
    setViewportMargins(8, 6, 8, 6);
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        const auto chosen = selectedItems();
        if (chosen.isEmpty()) return;
        const auto value = chosen.front()->data(kSectionRole);
        if (value.isValid()) Q_EMIT sectionChosen(static_cast<SidebarSection::Value>(value.toInt()));
    });
}

void SidebarList::showLayout(const SidebarLayout& layout, std::optional<SidebarSection> selection) {
    // markSelection() sets a blocker of its own, which on leaving restores the blocked state found
    // here, so the whole rebuild stays silent.
    const QSignalBlocker quiet(this);
    clear();
    for (const auto& group : layout.groups()) {
        auto* header = new QListWidgetItem(translatedTitle(group.title), this);
        // Without flags a header can be neither selected nor reached with the arrow keys.
        header->setFlags(Qt::NoItemFlags);
        QFont bold = header->font();
        bold.setBold(true);
        header->setFont(bold);
        // Room above each group's header, so the groups read apart.
        header->setSizeHint(QSize(0, QFontMetrics(bold).height() + 12));
        header->setTextAlignment(Qt::AlignLeft | Qt::AlignBottom);
        for (const auto& row : group.rows) {
            const auto label = labelWithSystemImage(row.title, row.symbol);
            const auto icon = withSelectedTint(label.icon, iconSize(), palette().color(QPalette::HighlightedText));
            auto* item = new QListWidgetItem(icon, label.text, this);
            item->setData(kSectionRole, static_cast<int>(static_cast<SidebarSection::Value>(row.section)));
        }
    }
    markSelection(selection);
    updateGeometry();  // the hint follows the rows
}

// Asks for the height of all rows, so the list fits without scrolling where there is room. Rows
// adding up to 300 give 312, with 6 above, 6 below and no frame.
QSize SidebarList::sizeHint() const {
    int rows = 0;
    for (int index = 0; index < count(); ++index) rows += sizeHintForRow(index);
    const QMargins margins = viewportMargins();
    return {QListWidget::sizeHint().width(), rows + margins.top() + margins.bottom() + 2 * frameWidth()};
}

void SidebarList::markSelection(std::optional<SidebarSection> selection) {
    const QSignalBlocker quiet(this);
    clearSelection();
    // Clearing the selection leaves the current item in place, and the arrow keys would go on from
    // that old row.
    setCurrentItem(nullptr);
    if (!selection) return;
    for (int index = 0; index < count(); ++index) {
        auto* row = item(index);
        const auto value = row->data(kSectionRole);
        // Compares the same integer form that showLayout() stored. A section without a row in this
        // layout leaves nothing marked.
        if (value.isValid() && value.toInt() == static_cast<int>(static_cast<SidebarSection::Value>(*selection))) {
            setCurrentItem(row);
            return;
        }
    }
}

}  // namespace mevo
