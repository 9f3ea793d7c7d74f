/*
 * Reads a poll's wait text as seconds and caps it from above only: "90" gives 30, "abc" gives 25
 * and "-5" stays -5.
 */
#include "server/routes/KioskCommandWait.h"

#include <algorithm>

#include "platform/NumberText.h"

namespace mevo {
namespace {

constexpr std::int64_t kDefaultWaitSeconds = 25;
constexpr std::int64_t kLongestWaitSeconds = 30;

}  // namespace

std::int64_t kioskCommandWaitSeconds(const std::optional<std::string>& wait) {
    const auto seconds = wait ? integerFromString(*wait) : std::nullopt;
    return std::min(seconds.value_or(kDefaultWaitSeconds), kLongestWaitSeconds);
}

}  // namespace mevo
