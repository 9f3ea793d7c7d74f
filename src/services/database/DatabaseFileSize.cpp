/*
 * Asks the file system for the size of the database file on each call, through the overload that
 * fills an error code instead of throwing.
 */
#include "services/database/DatabaseFileSize.h"

#include <filesystem>
#include <system_error>

#include "platform/AppPaths.h"

namespace mevo {

std::optional<std::int64_t> databaseFileSize() { return databaseFileSize(AppPaths::fromEnvironment()); }

std::optional<std::int64_t> databaseFileSize(const AppPaths& paths) {
    std::error_code error;
    const auto size = std::filesystem::file_size(paths.databaseFile(), error);
    if (error) return std::nullopt;
    return static_cast<std::int64_t>(size);
}

}  // namespace mevo
