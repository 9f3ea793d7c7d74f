/*
 * Turns single values into export text: a cell is first guarded against being read as a formula,
 * then quoted if its characters demand it, while amounts go through a separate path that fixes two
 * decimals.
 */
#include "services/database/SessionsCsv.h"

#include <array>
#include <charconv>

namespace mevo::sessions_csv {

namespace {

bool startsLikeAFormula(std::string_view text) {
    return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

std::size_t digitsFrom(std::string_view text, std::size_t at) {
    std::size_t count = 0;
    while (at + count < text.size() && text[at + count] >= '0' && text[at + count] <= '9') ++count;
    return count;
}

}  // namespace

bool isPlainNumber(std::string_view text) {
    std::size_t at = (!text.empty() && (text.front() == '+' || text.front() == '-')) ? 1 : 0;
    const std::size_t whole = digitsFrom(text, at);
    if (whole == 0) return false;
    at += whole;
    if (at == text.size()) return true;
    if (text[at] != '.') return false;
    // At least one digit must follow the dot and nothing may come after, so "-1.5" passes while
    // "1.", ".5" and "1e5" do not.
    const std::size_t fraction = digitsFrom(text, at + 1);
    return fraction > 0 && at + 1 + fraction == text.size();
}

std::string field(std::string_view raw) {
    std::string guarded;
    std::string_view text = raw;
    // "-5.20" passes unchanged, but "-5+A1" becomes "'-5+A1".
    if (startsLikeAFormula(raw) && !isPlainNumber(raw)) {
        guarded = "'" + std::string(raw);
        text = guarded;
    }
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string twoDecimals(double value) {
    // to_chars is locale-independent and rounds the exact binary value as printf does.
    std::array<char, 400> buffer{};
    // The largest double has 309 digits before the point, so with sign, point and decimals it fits
    // the 400-byte buffer.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 2);
    return std::string(buffer.data(), result.ptr);
}

}  // namespace mevo::sessions_csv
