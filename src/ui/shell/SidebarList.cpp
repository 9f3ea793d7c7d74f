#include "ui/shell/SidebarList.h"

#include <QSignalBlocker>

#include "ui/common/PanePieces.h"

namespace mevo {

namespace {
constexpr int kSectionRole = Qt::UserRole;
}  // namespace

SidebarList::SidebarList(QWidget* parent) : QListWidget(parent) {
    setObjectName("SidebarList");
    setAccessibleName(tr("Sections"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setIconSize(QSize(18, 18));
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        const auto chosen = selectedItems();
        if (chosen.isEmpty()) return;
        const auto value = chosen.front()->data(kSectionRole);
        if (value.isValid()) Q_EMIT sectionChosen(static_cast<SidebarSection::Value>(value.toInt()));
    });
}

void SidebarList::showLayout(const SidebarLayout& layout, std::optional<SidebarSection> selection) {
    const QSignalBlocker quiet(this);
    clear();
    for (const auto& group : layout.groups()) {
        auto* header = new QListWidgetItem(translatedTitle(group.title), this);
        header->setFlags(Qt::NoItemFlags);
        QFont bold = header->font();
        bold.setBold(true);
        header->setFont(bold);
        for (const auto& row : group.rows) {
            const auto label = labelWithSystemImage(row.title, row.symbol);
            auto* item = new QListWidgetItem(label.icon, label.text, this);
            item->setData(kSectionRole, static_cast<int>(static_cast<SidebarSection::Value>(row.section)));
        }
    }
    markSelection(selection);
}

void SidebarList::markSelection(std::optional<SidebarSection> selection) {
    const QSignalBlocker quiet(this);
    clearSelection();
    setCurrentItem(nullptr);
    if (!selection) return;
    for (int index = 0; index < count(); ++index) {
        auto* row = item(index);
        const auto value = row->data(kSectionRole);
        if (value.isValid() && value.toInt() == static_cast<int>(static_cast<SidebarSection::Value>(*selection))) {
            setCurrentItem(row);
            return;
        }
    }
}

}  // namespace mevo
