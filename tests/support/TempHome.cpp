/*
 * Creates a uniquely named folder and deletes it with its contents on destruction; the error_code
 * overload keeps a failed removal from throwing out of the destructor.
 */
#include "support/TempHome.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace mevo::testing {

TempHome::TempHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mevo-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempHome::~TempHome() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace mevo::testing
