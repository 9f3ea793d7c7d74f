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

// Starts every column at its maximum and keeps it within its bounds when staff drag it; the
// `stretch` column takes the space left, never less than its minimum.
void applyColumnWidths(QHeaderView& header, const ColumnWidths& widths, int stretch);

}  // namespace mevo
