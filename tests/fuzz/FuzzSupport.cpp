#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/Log.h"

namespace mevo::fuzz {
namespace {

class ScratchHome {
public:
    ScratchHome() {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "mevo-fuzz-XXXXXX").string();
        if (error || !::mkdtemp(pattern.data())) fail("cannot make a scratch folder", __FILE__, __LINE__);
        path_ = pattern;
        ::setenv("MEVO_HOME", path_.c_str(), 1);
    }
    ~ScratchHome() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

void fail(std::string_view what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: broken: %.*s\n", file, line, static_cast<int>(what.size()), what.data());
    std::fflush(stderr);
    std::abort();
}

const std::filesystem::path& scratchHome() {
    static const ScratchHome home;
    // The logger, made after the home, is gone (its queue written) before the home is removed.
    Logger::shared();
    return home.path();
}

namespace {
// Every target, whether or not it asks: nothing a target reaches may log into the real home.
[[maybe_unused]] const bool kScratchHomeInPlace = !scratchHome().empty();
}  // namespace

}  // namespace mevo::fuzz
