#pragma once

#include <optional>
#include <string_view>

namespace mevo {

// What the remote-print poller is doing now. The raw value is what the status route reports.
class RemotePrintStatus {
public:
    enum Value : unsigned char { idle, polling, downloading, processing, error };

    constexpr RemotePrintStatus(Value value = idle) : value_(value) {}

    // Exactly one of the five raw values; anything else is absent.
    static std::optional<RemotePrintStatus> fromRawValue(std::string_view raw);

    std::string_view rawValue() const;

    constexpr operator Value() const { return value_; }
    constexpr bool operator==(const RemotePrintStatus&) const = default;
    constexpr bool operator==(Value other) const { return value_ == other; }

private:
    Value value_;
};

}  // namespace mevo
