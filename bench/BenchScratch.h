#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace mevo::bench {

// One scratch folder per run, under the system temp folder, removed at exit. It is MEVO_HOME,
// so log lines stay in it.
struct ScratchFolder {
    explicit ScratchFolder(const std::string& prefix)
        : root([&] {
              std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
              if (!::mkdtemp(pattern.data())) throw std::runtime_error("no scratch folder");
              return std::filesystem::path(pattern);
          }()) {
        ::setenv("MEVO_HOME", root.c_str(), 1);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path root;
};

}  // namespace mevo::bench
