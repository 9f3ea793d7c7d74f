#pragma once

#include <string>
#include <variant>

namespace mevo {

// The pickup service's answer when a location or print-station code is checked.
struct RemotePrintAuthResult {
    // 200 with a valid-account document; the names trimmed, empty when missing.
    struct SignedIn {
        std::string accountName;
        std::string locationName;
        bool operator==(const SignedIn&) const = default;
    };
    // Any status but 200 and 403.
    struct ServerError {
        int status = 0;
        bool operator==(const ServerError&) const = default;
    };
    // The request failed before an answer; the description has the codes masked.
    struct Unreachable {
        std::string description;
        bool operator==(const Unreachable&) const = default;
    };
    // 403: the code is unknown.
    struct NotRecognised {
        bool operator==(const NotRecognised&) const = default;
    };
    // 200, but not a readable valid-account document.
    struct InvalidResponse {
        bool operator==(const InvalidResponse&) const = default;
    };

    std::variant<SignedIn, ServerError, Unreachable, NotRecognised, InvalidResponse> value;

    bool operator==(const RemotePrintAuthResult&) const = default;
};

}  // namespace mevo
