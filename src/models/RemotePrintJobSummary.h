#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/RemotePrintJob.h"
#include "models/RemotePrintRoute.h"

namespace mevo {

// The last pickup-service order handled, as the views and the status route show it.
struct RemotePrintJobSummary {
    // How handling the order ended. Two failures are equal only with equal messages.
    class Outcome {
    public:
        enum class Kind { failed, printing, printed };

        static Outcome failed(std::string message) { return Outcome(Kind::failed, std::move(message)); }
        static Outcome printing() { return Outcome(Kind::printing, {}); }
        static Outcome printed() { return Outcome(Kind::printed, {}); }

        Kind kind() const { return kind_; }
        // The failure's text; empty for the other outcomes.
        const std::string& message() const { return message_; }
        // "Printing", "Printed" or "Failed", as staff and the status route read it; a
        // failure's message is not part of it.
        std::string_view word() const;

        bool operator==(const Outcome&) const = default;

    private:
        Outcome(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}
        Kind kind_;
        std::string message_;
    };

    std::string orderId;
    std::optional<std::string> account;
    std::optional<std::string> location;
    std::vector<RemotePrintRoute> routes;
    std::int64_t itemCount = 0;
    Outcome outcome = Outcome::printing();

    // The summary of an order just read: its routes as they are now, outcome printing.
    static RemotePrintJobSummary printingFrom(const RemotePrintJob& job);

    std::string routeLabels() const { return remotePrintRouteLabels(routes); }
    // Account and location, those present and not empty, joined with " · "; absent when
    // neither is left.
    std::optional<std::string> accountLocationLine() const;

    bool operator==(const RemotePrintJobSummary&) const = default;
};

}  // namespace mevo
