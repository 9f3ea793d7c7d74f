#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mevo {

// The line under the remote print status that says which code the service uses, never the
// code itself: a station code as "QK", bullets and its last four characters; any other
// location code as bullets for all but its last four characters.
struct RemotePrintStationLine {
    bool stationCode = false;  // a valid station code (drawn with a lock)
    std::string codeText;      // "Station code QK-••••-…-MNPQ" or "Location code ••••1234"
    std::string signedInText;  // "— signed in as <account · name>", or ""

    // None without a code.
    static std::optional<RemotePrintStationLine> from(std::string_view code, std::string_view account,
                                                      std::string_view name);
    // Bullets for every character (code point) but the last four.
    static std::string maskedLocationCode(std::string_view code);

    bool operator==(const RemotePrintStationLine&) const = default;
};

}  // namespace mevo
