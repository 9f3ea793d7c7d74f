#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// The text of every JSON file on the theme side (theme.json, the index, bundle manifests):
// pretty-printed with keys sorted.
namespace mevo {

// Throws wire::EncodeError when a number inside is not finite (JSON has no NaN, and writing
// it as null would make a required number unreadable later). Invalid UTF-8 is replaced, not
// thrown. `value` must be bounded in depth: built by an encoder or read by
// wire::parseBody.
std::string themeJsonText(const nlohmann::json& value);

// The text to store for a theme a kiosk published: `newText` itself, unless the stored
// `oldText` lists online packages and `newText` has no "onlinePackagePlus" key at all; then
// that list is carried into it and the whole written again as a theme file. Never fails:
// unreadable text on either side leaves `newText` as it is.
std::string carryOverOnlinePackagePlus(std::string_view newText, std::optional<std::string_view> oldText);

}  // namespace mevo
