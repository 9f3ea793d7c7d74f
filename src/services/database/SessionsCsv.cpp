#include "services/database/SessionsCsv.h"

#include <array>
#include <charconv>

namespace mevo::sessions_csv {

std::string field(std::string_view text) {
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
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 2);
    return std::string(buffer.data(), result.ptr);
}

}  // namespace mevo::sessions_csv
