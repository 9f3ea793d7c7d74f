#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "services/database/DatabaseService.h"
#include "support/SqliteTool.h"
#include "support/TempHome.h"

namespace mevo::testing {

// A database in kiosk.db under a fresh temp home, read from outside with the sqlite3 tool.
class DatabaseFixture : public ::testing::Test {
protected:
    std::filesystem::path file() const { return home.paths().databaseFile(); }
    std::unique_ptr<DatabaseService> open() const { return std::make_unique<DatabaseService>(home.paths()); }
    // The tool's output with the final line break removed.
    std::string query(const std::string& sql) const {
        auto output = sqliteQuery(file(), sql);
        if (!output.empty() && output.back() == '\n') output.pop_back();
        return output;
    }

    TempHome home;
};

}  // namespace mevo::testing
