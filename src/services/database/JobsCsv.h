#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/JobHistoryRecords.h"

namespace mevo {

class DatabaseService;

// The print jobs export for accounting (comma-separated text, fields quoted as the sessions
// export quotes them).
namespace jobs_csv {

inline constexpr std::string_view kHeader = "Job ID,Order ID,Code,Kiosk ID,Source,Status,Created,Completed";
// How many jobs one export holds at most: the newest.
inline constexpr std::size_t kDefaultLimit = 100000;

// The header, then one line per job in the given order; LF between lines, none after the last.
std::string build(const std::vector<JobRecord>& jobs);

// "kiosk_jobs_yyyy-MM-dd_HHmmss.csv" for the local time now.
std::string fileNameNow();

struct Outcome {
    std::size_t written = 0;
    // More jobs were recorded than the limit: only the newest are in the file.
    bool capped = false;
    std::filesystem::path file;
    // Why nothing was written; none on success.
    std::optional<std::string> error;
};

// Reads the newest `limit` jobs (one more, to tell a capped file), builds the text and writes
// it atomically into `folder`, created with its parents; a failed read writes nothing.
// Blocks: run it off the UI thread.
Outcome exportTo(DatabaseService& database, const std::filesystem::path& folder, std::size_t limit = kDefaultLimit);

}  // namespace jobs_csv
}  // namespace mevo
