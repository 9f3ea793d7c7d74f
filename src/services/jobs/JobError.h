#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace mevo {

// A step of a job that failed; the text is what the kiosk is told (the route answers 500).
class JobError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "<action> <file name>: <reason>", e.g. "Cannot copy ABC_1.jpg: No space left on device".
inline JobError fileError(std::string_view action, const std::filesystem::path& file, const std::error_code& error) {
    return JobError(std::string(action) + " " + file.filename().string() + ": " + error.message());
}

}  // namespace mevo
