#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/CatalogRecords.h"

namespace mevo {

// What a package's on/off toggle does to a list of PLU codes kept as typed text (read with
// pluCodesFromText; codes compared exactly). Codes that match no package stay in the text.

// Whether the list of `text` holds `code`.
bool pluListHas(std::string_view text, const std::string& code);
// The text with `code` appended (codes joined with ", "), or none when it is listed already:
// the text then stays as typed.
std::optional<std::string> pluListWith(std::string_view text, const std::string& code);
// The list without any entry of `code`, joined with ", ", also when none was there.
std::string pluListWithout(std::string_view text, const std::string& code);
// The listed codes that are no package's PLU, in list order, duplicates repeated.
std::vector<std::string> pluListUnmatched(std::string_view text, const std::vector<PackageInfo>& packages);

}  // namespace mevo
