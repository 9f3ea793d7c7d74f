#pragma once

#include <filesystem>
#include <system_error>

#include "platform/AppPaths.h"
#include "state/SecretStore.h"

namespace mevo::testing {

// Makes the owner-only secrets file refuse every write from now on (CI runs as root, so
// permissions cannot): a folder with an entry takes its place, which no rename replaces.
// What the store has cached stays readable.
inline void blockSecretFile(const AppPaths& paths) {
    const auto file = SecretStore::fileFor(paths);
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    std::filesystem::create_directories(file / "blocked");
}

}  // namespace mevo::testing
