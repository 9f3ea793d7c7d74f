#pragma once

#include <filesystem>

#include "platform/AppPaths.h"

namespace mevo::testing {

// A fresh home folder under the system temp folder, removed when the test ends. Its
// AppPaths put every XDG folder below it, as MEVO_HOME does.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& path() const { return path_; }
    AppPaths paths() const { return AppPaths::underHome(path_); }

private:
    std::filesystem::path path_;
};

}  // namespace mevo::testing
