#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mevo::http {

// Every byte outside RFC 3986's unreserved set (letters, digits, "-", ".", "_", "~") as "%XX"
// with upper-case hex digits; a space is "%20", never "+". UTF-8 text is encoded byte by byte.
std::string percentEncode(std::string_view bytes);

// "%41" -> "A"; none for a "%" without two hex digits or a result that is not UTF-8. "+" stays
// "+" (form decoding turns it into a space before calling this).
std::optional<std::string> percentDecode(std::string_view text);

}  // namespace mevo::http
