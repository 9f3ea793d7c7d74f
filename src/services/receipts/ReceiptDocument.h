#pragma once

#include <string>
#include <vector>

#include "platform/print/PrintSystem.h"
#include "services/receipts/ReceiptLayout.h"

namespace mevo {

// The page a printer tells none for: US Letter.
inline constexpr MediaSize kLetterPaper{612, 792};

// The receipt as PDF bytes on pages of `paper`: its lines in the monospaced system font,
// 280 pt wide from 5 pt left and 10 pt top, a line too long for that width wrapped, a new page
// whenever the next line would pass 10 pt above the bottom. Throws std::runtime_error when
// cairo cannot make the document.
std::string receiptPdf(const std::vector<ReceiptLine>& lines, MediaSize paper);

}  // namespace mevo
