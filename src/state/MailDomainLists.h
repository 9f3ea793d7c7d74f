#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mevo {

// The built-in quick-key domains of each region, in their default key order. The region
// text "uk" or "au" picks its list (exact, case-sensitive); any other text picks "us".
const std::vector<std::string>& mailDomainList(std::string_view region);

}  // namespace mevo
