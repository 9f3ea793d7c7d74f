/*
 * Edits a PLU list kept as text by parsing it, changing the codes and joining them again. Codes
 * match exactly, letter case included, so a code passed in must have no comma or outer spaces.
 */
#include "models/PluListToggles.h"

#include <algorithm>

#include "models/PluCodeList.h"

namespace mevo {

bool pluListHas(std::string_view text, const std::string& code) {
    const auto codes = pluCodesFromText(text);
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// No value means the code was already listed and the text needs no change; otherwise it goes last,
// so "A,B" with "C" gives "A, B, C".
std::optional<std::string> pluListWith(std::string_view text, const std::string& code) {
    auto codes = pluCodesFromText(text);
    if (std::find(codes.begin(), codes.end(), code) != codes.end()) return std::nullopt;
    codes.push_back(code);
    return pluCodesText(codes);
}

std::string pluListWithout(std::string_view text, const std::string& code) {
    auto codes = pluCodesFromText(text);
    // Every copy goes: "A,B,A" without "A" is "B".
    std::erase(codes, code);
    return pluCodesText(codes);
}

std::vector<std::string> pluListUnmatched(std::string_view text, const std::vector<PackageInfo>& packages) {
    auto codes = pluCodesFromText(text);
    // What stays are the codes no package carries, in typed order with duplicates.
    std::erase_if(codes, [&](const std::string& code) {
        return std::any_of(packages.begin(), packages.end(),
                           [&](const PackageInfo& package) { return package.pluCode == code; });
    });
    return codes;
}

}  // namespace mevo
