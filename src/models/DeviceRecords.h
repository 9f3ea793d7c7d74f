/*
 * Plain value records for the replies that list the server's screens and its receipt printers,
 * each converting itself from and to JSON and comparing member by member.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace mevo {

// One screen of the server machine.
struct DisplayInfo {
    // The order of these members matters: fromJson fills them by position.
    std::string name;
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool isMain = false;

    static DisplayInfo fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const DisplayInfo&) const = default;
};

// Reply of GET /displays.
struct DisplaysResponse {
    std::vector<DisplayInfo> displays;

    static DisplaysResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const DisplaysResponse&) const = default;
};

// Reply of GET /receipt/printers.
struct PrintersResponse {
    std::vector<std::string> printers;
    // Kept apart from the enabled flag, so a printer can be configured while printing is off.
    std::string configured;  // "" when none
    bool enabled = false;

    static PrintersResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const PrintersResponse&) const = default;
};

}  // namespace mevo
