#include "server/routes/KioskCommandWait.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace mevo {
namespace {

constexpr std::int64_t kDefaultWaitSeconds = 25;
constexpr std::int64_t kLongestWaitSeconds = 30;

std::optional<std::int64_t> wholeNumber(std::string_view text) {
    // from_chars takes a leading "-" but not a "+", and the digits must be all there is.
    const bool plus = !text.empty() && text.front() == '+';
    if (plus) text.remove_prefix(1);
    const auto digits = !plus && !text.empty() && text.front() == '-' ? text.substr(1) : text;
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::int64_t kioskCommandWaitSeconds(const std::optional<std::string>& wait) {
    const auto seconds = wait ? wholeNumber(*wait) : std::nullopt;
    return std::min(seconds.value_or(kDefaultWaitSeconds), kLongestWaitSeconds);
}

}  // namespace mevo
