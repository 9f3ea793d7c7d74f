#pragma once

class QTableView;

namespace mevo {

// A table that only shows rows: no selection, editing or sorting, one line per cell cut at
// its end, no grid or row numbers, alternate rows shaded.
void makeReadOnlyList(QTableView& table);

}  // namespace mevo
