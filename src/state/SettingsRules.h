#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace mevo::settings_rules {

// How a stored value becomes a typed setting. Every rule takes the stored value (none when
// the key is absent) and never fails: a value of the wrong kind falls back as documented.

// Text: a stored text, or a number as its decimal text; anything else gives the default.
std::string text(const std::optional<nlohmann::json>& value, const std::string& fallback);

// Integer, presence test: any stored value is converted (numbers truncated, numeric text
// parsed by its leading digits, anything else 0); absent gives the default.
std::int64_t integerPresence(const std::optional<nlohmann::json>& value, std::int64_t fallback);

// Boolean, presence test: any stored value is converted (non-zero numbers; "YES"/"true"
// and texts starting with a non-zero number are true); absent gives true.
bool booleanPresence(const std::optional<nlohmann::json>& value);

// Boolean, typed test: a stored boolean (or a number exactly 0 or 1); anything else true.
bool booleanTyped(const std::optional<nlohmann::json>& value);

// Integer, typed test: a stored number that is exactly an integer; otherwise the default.
std::int64_t integerTyped(const std::optional<nlohmann::json>& value, std::int64_t fallback);

// Comma list: the stored text read by pluCodesFromText (models/PluCodeList.h).
std::vector<std::string> commaList(const std::optional<nlohmann::json>& value);

// JSON text: the stored text parsed as one JSON document; none when absent, not text, or
// not JSON.
std::optional<nlohmann::json> jsonText(const std::optional<nlohmann::json>& value);

// Address of an outside service: the stored text when it is an https address, or an http
// one whose host is this machine (127.0.0.1, ::1, localhost); none otherwise (absent, empty,
// plain http to another host, any other scheme). A key or code sent there never travels in
// clear across the network.
std::optional<std::string> serviceAddress(const std::optional<nlohmann::json>& value);

// A port the server may listen on: 1 to 65535 (0 would read back as the default port).
bool isServerPort(std::int64_t port);

// The conversions the presence tests use, exposed for other stores with the same rules.
std::int64_t integerValueOfText(const std::string& text);
bool booleanValueOfText(const std::string& text);

}  // namespace mevo::settings_rules
