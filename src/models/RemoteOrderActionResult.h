#pragma once

#include <cstddef>
#include <string>

namespace mevo {

// The one line an order's detail sheet shows after an action: the text, and whether it
// reports a failure or a partial one (drawn orange, else green).
struct RemoteOrderActionResult {
    std::string message;
    bool isError = false;

    // A local reprint that wrote `written` jobs and could not write `unavailable` others.
    static RemoteOrderActionResult reprint(int written, std::size_t unavailable);
    // A re-queue the pickup service refused or never received.
    static RemoteOrderActionResult requeueRefused();
    static RemoteOrderActionResult orderSheet(bool sent);
    // An action that stopped on an error before it had an answer.
    static RemoteOrderActionResult failed(const std::string& error);

    bool operator==(const RemoteOrderActionResult&) const = default;
};

}  // namespace mevo
