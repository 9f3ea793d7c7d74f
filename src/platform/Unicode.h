#pragma once

#include <string>
#include <string_view>

namespace mevo::unicode {

// ICU text rules. Texts are UTF-8; invalid sequences are treated as U+FFFD.

// Space separators (category Zs) and the tab; line breaks are not white space here.
bool isHorizontalWhiteSpace(char32_t c);

// Trims horizontal white space (as above) from both ends.
std::string trimHorizontalWhiteSpace(std::string_view text);

// Trims every Unicode white space character, line breaks included, from both ends.
std::string trimWhiteSpace(std::string_view text);

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or code points
// past U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// The White_Space property: spaces, tabs and line breaks of every script.
bool isWhiteSpace(char32_t c);

// Letters (the Alphabetic property, so the vowel signs of other scripts count) and
// decimal digits, of every script.
bool isLetterOrDigit(char32_t c);

// Code points of a UTF-8 text (invalid sequences become U+FFFD) and back.
std::u32string toCodePoints(std::string_view text);
std::string fromCodePoints(std::u32string_view codePoints);

// Full Unicode upper- and lower-casing, locale independent.
std::string toUpper(std::string_view text);
std::string toLower(std::string_view text);

// Decimal digits (general category Nd) of every script: what "\d" matches in a Unicode
// regular expression.
bool isDecimalDigit(char32_t c);

}  // namespace mevo::unicode
