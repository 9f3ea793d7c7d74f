#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mevo {

// A configured service address joined with one of the service's fixed paths; none when
// the result is no usable http(s) address.
std::optional<std::string> cloudEndpoint(const std::optional<std::string>& base, std::string_view path);

}  // namespace mevo
