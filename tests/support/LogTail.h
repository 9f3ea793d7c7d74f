#pragma once

#include <cstdint>
#include <string>

namespace mevo::testing {

// What the process-wide logger wrote to its day file after this object was made (the file
// lies under the test process's own MEVO_HOME). The banner is written first so the log
// folder and file exist.
class LogTail {
public:
    LogTail();
    // Waits until every line logged so far is in the file.
    std::string text() const;

private:
    std::uintmax_t start_ = 0;
};

}  // namespace mevo::testing
