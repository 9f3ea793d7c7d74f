/*
 * Writes theme-side JSON text and merges one key of a stored theme into a newly published one. The
 * merge parses both texts, copies the list only when every condition holds, and otherwise returns
 * the new text byte for byte.
 */
#include "models/ThemeJson.h"

#include "models/WireRecord.h"

namespace mevo {
namespace {

constexpr const char* kOnlinePackagesKey = "onlinePackagePlus";

std::optional<nlohmann::json> readObject(std::string_view text) {
    try {
        auto json = wire::parseBody(text);
        if (json.is_object()) return json;
    } catch (const wire::ReadError&) {
    }
    return std::nullopt;
}

bool isNonEmptyTextList(const nlohmann::json& json) {
    if (!json.is_array() || json.empty()) return false;
    for (const auto& element : json) {
        if (!element.is_string()) return false;
    }
    return true;
}

}  // namespace

std::string themeJsonText(const nlohmann::json& value) {
    wire::requireFinite(value);
    // Keys come out sorted because nlohmann::json keeps an object's members in an ordered map.
    return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string carryOverOnlinePackagePlus(std::string_view newText, std::optional<std::string_view> oldText) {
    const auto unchanged = [&] { return std::string(newText); };
    if (!oldText) return unchanged();
    const auto old = readObject(*oldText);
    if (!old) return unchanged();
    const auto list = old->find(kOnlinePackagesKey);
    // An empty list, or one such as ["A", 1] with an element that is not text, is not carried
    // over.
    if (list == old->end() || !isNonEmptyTextList(*list)) return unchanged();
    auto fresh = readObject(newText);
    // contains looks at the key and not its value, so a new theme that sends null or [] keeps that
    // and can clear the list.
    if (!fresh || fresh->contains(kOnlinePackagesKey)) return unchanged();
    (*fresh)[kOnlinePackagesKey] = *list;
    try {
        return themeJsonText(*fresh);
    } catch (const wire::EncodeError&) {
        return unchanged();
    }
}

}  // namespace mevo
