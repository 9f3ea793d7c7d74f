/*
 * Text and list rules behind the photo finder: masking addresses, trimming typed input, labelling
 * printed items and choosing a move target. They keep no state.
 */
#include "models/PhotoFinderRules.h"

#include <optional>
#include <set>

#include "platform/Unicode.h"

namespace mevo {
namespace {

constexpr const char* kBullets = "\u2022\u2022\u2022";

}  // namespace

std::string maskedEmail(std::string_view address) {
    // Empty pieces before the first kept one are skipped; the rest after it is the domain.
    std::optional<std::string_view> local;
    std::string_view rest = address;
    // For "@ab@cd" the first pass drops the leading "@", the second takes "ab" and leaves "cd" as
    // the domain, giving "a•••@cd". The prefix is removed on the successful pass too, which is
    // what leaves only the domain in rest.
    while (!local) {
        const auto at = rest.find('@');
        if (at == std::string_view::npos) break;
        if (at > 0) local = rest.substr(0, at);
        rest.remove_prefix(at + 1);
    }
    if (!local || rest.empty()) return std::string(kBullets) + "@" + kBullets;
    const std::size_t keep = unicode::graphemeCount(*local) >= 3 ? 2 : 1;
    return unicode::graphemePrefix(*local, keep) + kBullets + "@" + std::string(rest);
}

std::string trimmedEmailDraft(std::string_view draft) { return unicode::trimHorizontalWhiteSpace(draft); }

std::string reprintLabel(const ReprintItem& item) { return item.pluCode.empty() ? item.packageId : item.pluCode; }

std::vector<ReprintItem> reprintChips(const std::vector<ReprintItem>& items) {
    std::set<std::string> seen;
    std::vector<ReprintItem> chips;
    for (const auto& item : items) {
        // Items that share a label collapse even when one label is a PLU and the other a package
        // id.
        if (seen.insert(reprintLabel(item)).second) chips.push_back(item);
    }
    return chips;
}

std::string moveTargetCode(std::string_view existingCode, std::string_view newCode) {
    if (!existingCode.empty()) return std::string(existingCode);
    return unicode::trimHorizontalWhiteSpace(newCode);
}

}  // namespace mevo
