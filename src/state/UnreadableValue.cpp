#include "state/UnreadableValue.h"

#include <map>

#include "platform/DateFormat.h"

namespace mevo {

std::string unreadableKey(const std::string& key, Clock::TimePoint now) {
    return key + ".unreadable-" + jobStampFormatter().format(now);
}

std::optional<std::string> writeKeepingUnreadable(SettingsStore& store, const std::string& key, nlohmann::json value,
                                                  const std::function<bool(const nlohmann::json&)>& isFlawed,
                                                  Clock::TimePoint now) {
    const auto current = store.get(key);
    if (current && isFlawed(*current)) {
        // Only the main loop writes these keys, so what was read is what is replaced.
        return store.setMany({{unreadableKey(key, now), *current}, {key, std::move(value)}});
    }
    return store.update(key, [&](std::optional<nlohmann::json>) -> std::optional<nlohmann::json> { return value; });
}

}  // namespace mevo
