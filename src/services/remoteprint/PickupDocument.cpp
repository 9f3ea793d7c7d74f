/*
 * Replies of the pickup service are parsed into a caller-owned tree by load, and the two readers
 * then take optional text from it.
 */
#include "services/remoteprint/PickupDocument.h"

#include "platform/Unicode.h"
#include "platform/XmlDocument.h"

namespace mevo::pickup_document {

void load(pugi::xml_document& document, std::string_view text) {
    // pugixml does not reject malformed UTF-8 itself, so the bytes are checked before it sees
    // them.
    if (!unicode::isValidUtf8(text)) throw XMLReadError("Document is not valid UTF-8");
    const auto result = document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result) throw XMLReadError(result.description());
}

std::optional<std::string> childText(const pugi::xml_node& parent, const char* name) {
    const auto child = parent.child(name);
    // Keeps a missing element apart from one that is present but empty.
    if (!child) return std::nullopt;
    return textContent(child);
}

std::optional<std::string> trimmedChildText(const pugi::xml_node& parent, const char* name) {
    const auto text = childText(parent, name);
    if (!text) return std::nullopt;
    auto trimmed = unicode::trimWhiteSpace(*text);
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

}  // namespace mevo::pickup_document
