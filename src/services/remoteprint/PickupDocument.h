#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace mevo::pickup_document {

// Parses a reply of the pickup service into `document`. Throws XMLReadError with the
// parser's text when the bytes are not UTF-8 or not well-formed XML. Default options: a DTD
// is skipped, never read, and only the five built-in entities are expanded.
void load(pugi::xml_document& document, std::string_view text);

// The text content of the first child element named `name`; none without one.
std::optional<std::string> childText(const pugi::xml_node& parent, const char* name);

// childText trimmed of white space and line breaks; none when that leaves nothing.
std::optional<std::string> trimmedChildText(const pugi::xml_node& parent, const char* name);

}  // namespace mevo::pickup_document
