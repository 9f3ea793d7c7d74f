#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace mevo {

// Reads a number the way the catalog files and pricing sheets are read: the whole text must
// be one floating-point number of the C library in the C locale (decimal or hexadecimal,
// optional sign and exponent, "inf" and "nan" words included), whatever the process locale.
// Leading white space, trailing characters, a decimal comma and the empty text give nullopt.
std::optional<double> doubleFromString(std::string_view text);

// The numbers of a size or frame text such as "{{100, 50}, {600, 400}}", in order: the text is
// split at "{", "}", "," and " ", each piece trimmed and read with doubleFromString; pieces
// that are not wholly a number are dropped.
std::vector<double> numbersInText(std::string_view text);

// A whole text of decimal digits with an optional leading "+" or "-", within the 64-bit
// range; anything else (white space, a fraction, an exponent, a second sign) gives nullopt.
std::optional<std::int64_t> integerFromString(std::string_view text);

}  // namespace mevo
