#include "models/PricingRecord.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/Crypto.h"

namespace mevo::pricing {

std::string idOrNew(const wire::ObjectReader& reader) {
    auto id = reader.optional<std::string>("id");
    return id ? std::move(*id) : randomUuid();
}

bool percentFits(double fraction) {
    const double hundredfold = fraction * 100.0;
    // llround is undefined past the 64-bit range; 2^63 itself is already outside it.
    constexpr double kLimit = 9223372036854775808.0;
    return std::isfinite(hundredfold) && hundredfold < kLimit && hundredfold >= -kLimit;
}

std::string percentFigure(double fraction) {
    if (!percentFits(fraction)) return "?";
    return std::to_string(std::llround(fraction * 100.0));
}

std::string fixedFigure(double value, int decimals) {
    if (!std::isfinite(value)) return "?";
    // to_chars ignores the locale; the largest double needs 309 digits before the point.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, std::clamp(decimals, 0, 9));
    if (result.ec != std::errc()) return "?";
    return std::string(buffer, result.ptr);
}

std::string moneyFigure(double amount) { return fixedFigure(amount, 2); }

std::string moneyText(double amount) { return "$" + moneyFigure(amount); }

}  // namespace mevo::pricing
