#pragma once

#include <optional>
#include <string>

namespace mevo {

// Where a remote print goes, as staff read it: the account and the location, those present
// and not empty, joined with " · "; absent when neither is left.
std::optional<std::string> accountLocationLine(const std::optional<std::string>& account,
                                               const std::optional<std::string>& location);

}  // namespace mevo
