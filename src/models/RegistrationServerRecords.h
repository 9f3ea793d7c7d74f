#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// What the venue's registration server answers. Read strictly: one record with a missing
// required key or a value of the wrong kind fails the whole reply. Contact details are read
// here and never leave the bridge.
namespace mevo {

// One registration.
struct RegRecord {
    std::int64_t id = 0;
    std::optional<std::string> firstName;
    std::optional<std::string> lastName;
    std::optional<std::string> email;
    std::optional<std::string> phone;
    std::optional<std::string> code;  // the guest's photo code
    std::optional<std::string> status;
    std::optional<std::string> reservationTime;
    std::optional<std::string> createdAt;
    std::optional<std::string> updatedAt;

    static RegRecord fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const RegRecord&) const = default;
};

// The order attached to a registration.
struct OrderRecord {
    std::int64_t id = 0;

    static OrderRecord fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const OrderRecord&) const = default;
};

// One line of that order.
struct OrderPackageRecord {
    std::string title;
    std::optional<std::string> code;
    double price = 0;
    bool isAddon = false;
    std::optional<bool> isPosLine;
    std::optional<std::string> savingSource;
    std::optional<std::string> extraPackageSource;

    static OrderPackageRecord fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const OrderPackageRecord&) const = default;
};

// The replies, each as one document; none when the body does not read as it.
std::optional<std::vector<RegRecord>> readRegistrationList(std::string_view body);
std::optional<RegRecord> readRegistration(std::string_view body);
std::optional<OrderRecord> readOrder(std::string_view body);
std::optional<std::vector<OrderPackageRecord>> readOrderPackages(std::string_view body);

}  // namespace mevo
