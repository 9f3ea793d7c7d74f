#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// How a job or an order finds a package's online entitlements: PLU keys are compared
// after normalising, since themes and catalogues write the same code in different ways.
namespace mevo {

// Upper-cased, then only letters and digits (of any script) kept: "ab-12 c" -> "AB12C".
std::string normalizeCodeKey(std::string_view text);

// The count of the entry whose key normalises like `plu`; 0 when none does. When several
// keys normalise alike, which count wins is not fixed.
std::int64_t entitlementCountForPLU(std::string_view plu, const std::map<std::string, std::int64_t>& packageEntitlements);

// A catalogue package as the resolution needs it.
struct PackageNameAndPLU {
    std::string name;
    std::string pluCode;
};

// `plu` unchanged when a template pair's `basePlu` is exactly it; otherwise the `pluCode`
// of the first package whose name normalises like it; otherwise `plu` unchanged.
std::string resolveEntitlementPLU(const std::string& plu, const std::optional<std::vector<std::string>>& templatePairBasePlus,
                                  const std::vector<PackageNameAndPLU>& packages);

}  // namespace mevo
