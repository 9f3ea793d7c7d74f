#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mevo {

// One contact row for the contact list of the settings window. In-process only.
struct ContactSummary {
    std::int64_t id = 0;
    std::string code;
    std::optional<std::string> email;
    std::optional<std::string> phone;
    bool uploaded = false;
    std::int64_t attempts = 0;
    std::optional<std::string> lastError;
    std::string createdAt;  // local wall-clock time as SQLite writes it
    std::string kioskId;
};

// One contact still waiting for upload, as the contact upload loop needs it. In-process only.
struct ContactRecord {
    std::int64_t id = 0;  // marks the contact uploaded or failed
    std::string code;
    std::optional<std::string> email;
    std::optional<std::string> phone;
    std::optional<std::string> name;
    bool optIn = false;
    std::int64_t attempts = 0;
};

}  // namespace mevo
