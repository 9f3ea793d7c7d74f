#include "ui/common/ListTable.h"

#include <QHeaderView>
#include <QTableView>

namespace mevo {

void makeReadOnlyList(QTableView& table) {
    table.setSelectionMode(QAbstractItemView::NoSelection);
    table.setSortingEnabled(false);
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table (it would go round its cells for ever); arrows move inside.
    table.setTabKeyNavigation(false);
    table.setWordWrap(false);
    table.setTextElideMode(Qt::ElideRight);
    table.verticalHeader()->hide();
    table.setShowGrid(false);
    table.setAlternatingRowColors(true);
}

}  // namespace mevo
