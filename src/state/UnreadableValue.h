#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Clock.h"
#include "platform/SettingsStore.h"

namespace mevo {

// Writes `value` under `key`. When the value stored there now is one that `isFlawed` says
// could not be read whole, it is first kept under "<key>.unreadable-<stamp>" (the form an
// unreadable settings file is kept in), in the same write, so replacing a list whose
// entries were partly skipped never loses the raw original. The error text of a failed
// write (nothing changed then), else none.
// The key an unreadable value of `key` is kept under: "<key>.unreadable-<stamp>".
std::string unreadableKey(const std::string& key, Clock::TimePoint now);

std::optional<std::string> writeKeepingUnreadable(SettingsStore& store, const std::string& key, nlohmann::json value,
                                                  const std::function<bool(const nlohmann::json&)>& isFlawed,
                                                  Clock::TimePoint now);

}  // namespace mevo
