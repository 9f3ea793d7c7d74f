/*
 * Cuts a colon-separated detail into its first non-empty piece and the remainder.
 */
#include "services/database/TapDetail.h"

namespace mevo {

TapDetail splitTapDetail(std::string_view detail) {
    const std::string whole(detail);
    const auto start = detail.find_first_not_of(':');
    if (start == std::string_view::npos) return {whole, whole};
    const auto rest = detail.substr(start);
    const auto colon = rest.find(':');
    if (colon == std::string_view::npos) return {std::string(rest), whole};
    const auto label = rest.substr(colon + 1);
    // The fallback keeps its colons: ":home:" gives screen "home" and label ":home:", while
    // "home:Start:now" gives label "Start:now".
    return {std::string(rest.substr(0, colon)), label.empty() ? whole : std::string(label)};
}

}  // namespace mevo
