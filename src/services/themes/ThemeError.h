#pragma once

#include <stdexcept>
#include <string>

namespace mevo {

// The theme store's refusals and failures. what() is the description staff and kiosks see.
// Folder creation, listing, moving and removal failures are not wrapped: they stay
// std::filesystem::filesystem_error.
class ThemeError : public std::runtime_error {
public:
    enum class Kind { invalidName, themeNotFound, nameAlreadyExists, readFailed, writeFailed };

    static ThemeError invalidName(const std::string& name);
    static ThemeError themeNotFound(const std::string& name);
    static ThemeError nameAlreadyExists(const std::string& name);
    static ThemeError readFailed(const std::string& reason);
    static ThemeError writeFailed(const std::string& reason);

    Kind kind() const { return kind_; }
    // The name or the reason the error carries.
    const std::string& detail() const { return detail_; }

private:
    ThemeError(Kind kind, std::string detail, const std::string& description)
        : std::runtime_error(description), kind_(kind), detail_(std::move(detail)) {}

    Kind kind_;
    std::string detail_;
};

}  // namespace mevo
