#pragma once

#include <filesystem>
#include <string>

namespace mevo::testing {

// The sqlite3 command-line tool as an outside reader and writer of a database file. It runs
// without a shell; `sql` is one argument. Output columns are separated by "|", rows by "\n".
struct SqliteToolResult {
    int exitCode = -1;
    std::string output;  // standard output and standard error together
};

SqliteToolResult runSqliteTool(const std::filesystem::path& database, const std::string& sql);

// Runs the tool and fails the test when it does not exit 0; returns its output.
std::string sqliteQuery(const std::filesystem::path& database, const std::string& sql);

}  // namespace mevo::testing
