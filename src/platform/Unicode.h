#pragma once

#include <cstddef>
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

// General category L (letters), M (marks) or N (numbers), of every script.
bool isLetterMarkOrNumber(char32_t c);

// Code points of a UTF-8 text (invalid sequences become U+FFFD) and back.
std::u32string toCodePoints(std::string_view text);
std::string fromCodePoints(std::u32string_view codePoints);

// Full Unicode upper- and lower-casing, locale independent.
std::string toUpper(std::string_view text);
std::string toLower(std::string_view text);

// User-perceived characters (extended grapheme clusters): "e" + U+0301 or a flag is one.
std::size_t graphemeCount(std::string_view text);
// The first `count` grapheme clusters (all of the text when it has fewer); never splits one.
std::string graphemePrefix(std::string_view text, std::size_t count);

// The Numeric_Type property: `decimal` for the digits of every script, `digit` for digits
// outside a decimal system (superscripts, circled), `numeric` for other numbers (fractions,
// Roman numerals, CJK numerals).
enum class NumericType { none, decimal, digit, numeric };
NumericType numericType(char32_t c);

// Normalization Form C.
std::string toNfc(std::string_view text);

}  // namespace mevo::unicode
