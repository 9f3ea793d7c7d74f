/*
 * Notes the day file's size at construction and later returns the bytes past it; a file that
 * cannot be read or is no longer than that gives "".
 */
#include "support/LogTail.h"

#include <system_error>

#include "platform/AtomicFile.h"
#include "state/Log.h"

namespace mevo::testing {

LogTail::LogTail() {
    logStartBanner();
    std::error_code error;
    const auto size = std::filesystem::file_size(Logger::shared().currentFilePath(), error);
    start_ = error ? 0 : size;
}

std::string LogTail::text() const {
    const auto whole = readFile(Logger::shared().currentFilePath()).value_or("");
    return whole.size() > start_ ? whole.substr(start_) : std::string();
}

}  // namespace mevo::testing
