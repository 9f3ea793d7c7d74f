/*
 * Converts stored JSON values into typed settings. The presence rules convert whatever is stored,
 * using integerValueOfText() and booleanValueOfText() for texts, while the typed rules accept only
 * values that already fit. commaList() builds on text(); the private helpers handle number
 * formatting, range limits and ASCII case. The functions share no state and can be called in any
 * order.
 */
#include "state/SettingsRules.h"

#include <cmath>
#include <limits>

#include "models/PluCodeList.h"
#include "platform/Unicode.h"
#include "platform/http/HttpUrl.h"

namespace mevo::settings_rules {
namespace {

std::string lowercaseAscii(std::string text) {
    for (auto& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2. The limits, just inside the
// 64-bit range, come before the cast because casting an out-of-range double is undefined.
std::int64_t truncateToInteger(double number) {
    if (std::isnan(number)) return 0;
    if (number >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (number <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(number);
}

std::string numberText(const nlohmann::json& number) {
    if (number.is_number_integer()) return number.dump();
    const double value = number.get<double>();
    // A whole number stored as a double loses its ".0", so 8080.0 becomes "8080", while 2.5 keeps
    // its fraction. Below 1e15 a double holds whole numbers exactly and the cast fits.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
        return std::to_string(static_cast<std::int64_t>(value));
    }
    return number.dump();
}

}  // namespace

std::int64_t integerValueOfText(const std::string& text) {
    // Leading white space, an optional sign, then digits up to the first non-digit.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // Tested before multiplying, so the sum cannot overflow. With 922337203685477580 read so
        // far, a 7 still fits and gives the maximum, but an 8 returns the limit for the sign.
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) {
            return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
        }
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

bool booleanValueOfText(const std::string& text) {
    const auto word = lowercaseAscii(unicode::trimWhiteSpace(text));
    if (word == "yes" || word == "true") return true;
    if (word == "no" || word == "false") return false;
    // Other words count by their leading integer: "12abc" is true, while "on" and "0.5" both parse
    // to 0 and are false.
    return integerValueOfText(word) != 0;
}

std::string text(const std::optional<nlohmann::json>& value, const std::string& fallback) {
    if (!value) return fallback;
    if (value->is_string()) return value->get<std::string>();
    if (value->is_number()) return numberText(*value);
    return fallback;
}

std::int64_t integerPresence(const std::optional<nlohmann::json>& value, std::int64_t fallback) {
    if (!value) return fallback;
    if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
    if (value->is_number_integer()) return value->get<std::int64_t>();
    if (value->is_number()) return truncateToInteger(value->get<double>());
    if (value->is_string()) return integerValueOfText(value->get<std::string>());
    // A stored null, array or object ends here as 0; the fallback is for an absent key only.
    return 0;
}

bool booleanPresence(const std::optional<nlohmann::json>& value) {
    if (!value) return true;
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_number()) return value->get<double>() != 0.0;
    if (value->is_string()) return booleanValueOfText(value->get<std::string>());
    return false;
}

bool booleanTyped(const std::optional<nlohmann::json>& value) {
    if (!value) return true;
    if (value->is_boolean()) return value->get<bool>();
    // Differs from booleanPresence(): a stored 2 or the text "false" reads as true here, since
    // only a boolean false or a numeric zero turns the setting off.
    if (value->is_number()) {
        const double number = value->get<double>();
        if (number == 0.0) return false;
        if (number == 1.0) return true;
    }
    return true;
}

std::int64_t integerTyped(const std::optional<nlohmann::json>& value, std::int64_t fallback) {
    if (!value || !value->is_number()) return fallback;
    if (value->is_number_integer()) return value->get<std::int64_t>();
    const double number = value->get<double>();
    // Accepts 10.0 as 10 but sends 10.5 to the fallback; the size bound keeps the cast within
    // range.
    if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 9.2e18) {
        return static_cast<std::int64_t>(number);
    }
    return fallback;
}

std::vector<std::string> commaList(const std::optional<nlohmann::json>& value) {
    return pluCodesFromText(text(value, ""));
}

std::optional<nlohmann::json> jsonText(const std::optional<nlohmann::json>& value) {
    if (!value || !value->is_string()) return std::nullopt;
    // With exceptions off, malformed text yields a discarded value rather than a throw, which the
    // next check turns into none.
    auto parsed = nlohmann::json::parse(value->get<std::string>(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

std::optional<std::string> serviceAddress(const std::optional<nlohmann::json>& value) {
    if (!value || !value->is_string()) return std::nullopt;
    const auto text = value->get<std::string>();
    const auto url = http::parseHttpUrl(text);
    if (!url) return std::nullopt;
    // Returns the text as it was stored, not an address rebuilt from the parsed parts.
    if (url->scheme == "https" || http::isLoopbackHost(url->host)) return text;
    return std::nullopt;
}

bool isServerPort(std::int64_t port) { return port >= 1 && port <= 65535; }

}  // namespace mevo::settings_rules
