#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "models/JobHistoryRecords.h"

namespace mevo {

// The packages printed for a code that day, one chip per label (newest print first), each
// with a printer button that prints it again.
class PackageChipRow : public QWidget {
    Q_OBJECT

public:
    using Reprint = std::function<void(const ReprintItem& item, const std::string& code)>;

    PackageChipRow(std::vector<ReprintItem> items, std::string code, Reprint onReprint, QWidget* parent = nullptr);
};

}  // namespace mevo
