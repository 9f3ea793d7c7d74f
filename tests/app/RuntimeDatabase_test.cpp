/*
 * Checks how start-up deals with the database file, once with a fresh home and once with a file
 * that cannot be opened as a database. The outcome is read in the service pointer, in the shared
 * app state and, for the failure, in the log.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/Runtime.h"
#include "services/database/DatabaseService.h"
#include "state/AppState.h"
#include "support/LogCapture.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

TEST(RuntimeDatabaseTest, StartUpOpensKioskDbInTheSupportFolder) {
    testing::TempHome home;
    Runtime runtime(home.paths());
    runtime.create();
    ASSERT_TRUE(runtime.services().database);
    EXPECT_EQ(runtime.services().database->filePath(), home.path() / ".local/share/ZEMADozozEzur/kiosk.db");
    EXPECT_TRUE(std::filesystem::exists(runtime.services().database->filePath()));
    EXPECT_FALSE(runtime.services().appState->databaseFailed());
}

TEST(RuntimeDatabaseTest, AFileThatIsNotADatabaseIsLoggedAndTheProgramRunsOnWithoutOne) {
    testing::TempHome home;
    std::filesystem::create_directories(home.paths().supportDirectory());
    // The temporary stream closes at the end of this statement, so the 4096 bytes are in the file
    // before the Runtime opens it.
    std::ofstream(home.paths().databaseFile()) << std::string(4096, 'x');
    // Must exist before create(), which is where the error is logged.
    testing::LogCapture log;
    Runtime runtime(home.paths());
    runtime.create();
    // After a failure the pointer is empty though create() returned normally, so users of this
    // service have to test it first.
    EXPECT_FALSE(runtime.services().database);
    EXPECT_TRUE(runtime.services().appState->databaseFailed());
    const auto* row = runtime.services().appState->serviceStatus("database");
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->isAlive);
    // rfind with position 0 is a prefix test: it gives 0 when the text starts this way and npos
    // otherwise. A missing error becomes "" and fails too.
    EXPECT_EQ(row->lastError.value_or("").rfind("Database init failed: Schema creation: ", 0), 0u);
    EXPECT_NE(log.text().find("ERROR Failed to initialize database: Database init failed: Schema creation: "),
              std::string::npos)
        << log.text();
}

}  // namespace
}  // namespace mevo
