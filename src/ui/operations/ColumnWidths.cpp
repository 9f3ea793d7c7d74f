#include "ui/operations/ColumnWidths.h"

#include <QHeaderView>
#include <algorithm>

namespace mevo {

void applyColumnWidths(QHeaderView& header, const ColumnWidths& widths, int stretch) {
    header.setStretchLastSection(false);
    header.setMinimumSectionSize(std::min_element(widths.begin(), widths.end(), [](const auto& a, const auto& b) {
                                     return a.min < b.min;
                                 })->min);
    for (int column = 0; column < static_cast<int>(widths.size()); ++column) {
        const auto& bounds = widths[static_cast<std::size_t>(column)];
        if (column == stretch) {
            header.setSectionResizeMode(column, QHeaderView::Stretch);
        } else if (bounds.min == bounds.max) {
            header.setSectionResizeMode(column, QHeaderView::Fixed);
        } else {
            header.setSectionResizeMode(column, QHeaderView::Interactive);
        }
        header.resizeSection(column, column == stretch ? bounds.min : bounds.max);
    }
    QObject::connect(&header, &QHeaderView::sectionResized, &header, [&header, widths, stretch](int column, int, int size) {
        if (column == stretch || column < 0 || column >= static_cast<int>(widths.size())) return;
        const auto& bounds = widths[static_cast<std::size_t>(column)];
        const int kept = std::clamp(size, bounds.min, bounds.max);
        if (kept != size) header.resizeSection(column, kept);
    });
}

}  // namespace mevo
