#include "services/jobs/DecimalText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace mevo {

std::string shortestDecimalText(double value) {
    // Fixed notation of a finite double below 1e16 needs at most 1 + 16 digits before and
    // about 25 after the point (0.0001 times the longest mantissa); 64 leaves room for both.
    std::array<char, 64> buffer{};
    const double magnitude = std::fabs(value);
    const bool fixed = std::isfinite(value) && (magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e16));
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      fixed ? std::chars_format::fixed : std::chars_format::scientific);
    std::string text(buffer.data(), result.ptr);
    if (fixed && text.find('.') == std::string::npos) text += ".0";
    return text;
}

}  // namespace mevo
