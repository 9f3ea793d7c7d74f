#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "models/JobHistoryRecords.h"
#include "models/OrderRecords.h"
#include "platform/AppPaths.h"
#include "platform/sqlite/SqliteConnection.h"
#include "platform/sqlite/SqliteStatement.h"
#include "services/database/DatabaseError.h"

namespace mevo {

struct RemotePrintJob;
struct RemotePrintItem;

// The one owner of kiosk.db: print jobs, orders, kiosk sessions and events, session
// summaries, contacts, free prints and favourites. One connection behind one mutex: every
// operation runs alone, so callers on any thread may call it directly.
//
// Only the constructor throws. After opening, a statement that cannot be prepared gives the
// operation's empty result (writers and a few readers log it), and a write that fails is
// logged but not reported to the caller.
class DatabaseService {
public:
    // Opens `location`, or kiosk.db in the application-support folder when none is given,
    // creating the file and its folders, then creates and migrates the schema. Throws
    // DatabaseError, or std::filesystem::filesystem_error when a folder cannot be created.
    explicit DatabaseService(const AppPaths& paths, std::optional<std::filesystem::path> location = std::nullopt);
    ~DatabaseService();
    DatabaseService(const DatabaseService&) = delete;
    DatabaseService& operator=(const DatabaseService&) = delete;

    const std::filesystem::path& filePath() const { return filePath_; }

    // Absent when the database is sound, else the first line of SQLite's report.
    std::optional<std::string> integrityCheck();
    // Empties every table (AUTOINCREMENT counters go on); false at the first failure.
    bool deleteAllData();

    // Print jobs, orders and remote jobs.
    void recordLocalJob(const std::string& jobId, const std::string& code, const std::optional<std::string>& kioskId,
                        const std::string& packageId, const std::string& pluCode, const std::string& templatePath,
                        const std::string& imagePath);
    void recordOrder(const std::string& orderId, const std::string& code, const std::optional<std::string>& kioskId,
                     const std::string& source, std::int64_t itemCount, const std::optional<OrderInfo>& orderInfo);
    void recordLocalOrder(const std::string& orderId, const std::vector<OrderJobEntry>& jobs);
    void recordRemoteJob(const RemotePrintJob& job, const RemotePrintItem& item, const std::string& imagePath);

    std::vector<JobRecord> recentJobs(std::int64_t limit, const std::optional<std::string>& source = std::nullopt);
    std::vector<JobRecord> searchJobs(const std::string& text, std::int64_t limit);
    std::vector<JobItemRecord> jobItems(const std::string& jobId);
    // Each job id to its first item; jobs without items are missing.
    std::map<std::string, JobItemRecord> jobItemsForJobs(const std::vector<std::string>& jobIds);
    std::vector<ReprintItem> reprintItems(const std::string& code, const std::string& day);
    std::vector<std::string> purchasedPLUs(const std::string& code);
    std::set<std::string> processedRemotePrintIds(const std::string& orderId);
    std::vector<JobRecord> remoteJobs(const std::string& orderId);
    std::vector<JobRecord> recentRemoteJobs(const std::string& createdAtPrefix, std::int64_t limit);
    std::vector<JobRecord> searchRemoteJobs(const std::string& text, std::int64_t limit);
    void deleteRemoteJobs(const std::string& orderId);

private:
    // The statement pattern shared by every operation; call with mutex_ held.

    // Prepares a constant SQL text. A failure is logged as "DATABASE <label> prepare:
    // <message>" when a label is given, silently otherwise.
    std::optional<sqlite::Statement> prepare(std::string_view sql, const char* label = nullptr);
    // Steps a write once; a failure is logged as "DATABASE <label> step: <message>".
    bool stepWrite(sqlite::Statement& statement, const char* label);
    // Runs a constant statement; a failure is logged as "DATABASE exec: <message>".
    bool execLogged(const char* sql);
    // Runs `body` between BEGIN and COMMIT. A COMMIT that fails is rolled back and logged,
    // so the connection never stays inside a transaction that would swallow later writes.
    void inTransaction(const std::function<void()>& body);

    // Schema.
    enum class MigratedTable { contacts, sessions, printJobs, kioskEvents, sessionSummaries };
    void createTables();
    void migrate();
    bool hasColumn(MigratedTable table, std::string_view column);

    std::set<std::string> processedRemotePrintIdsLocked(const std::string& orderId);

    std::filesystem::path filePath_;
    sqlite::Connection db_;
    std::mutex mutex_;
};

}  // namespace mevo
