#pragma once

#include <vector>

class QHeaderView;

namespace mevo {

// The width bounds of one table column; equal bounds make it fixed.
struct ColumnWidth {
    int min = 0;
    int max = 0;
};
using ColumnWidths = std::vector<ColumnWidth>;

// Every column at its maximum while the header has room, shrunk toward its minimum (and in
// proportion below it) when it has not, so the table never scrolls sideways; a column staff
// drag stays within its bounds. The `stretch` column takes the space left.
void applyColumnWidths(QHeaderView& header, const ColumnWidths& widths, int stretch);

}  // namespace mevo
