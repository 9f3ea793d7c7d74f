#pragma once

#include <atomic>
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

#include "models/AnalyticsRecords.h"
#include "models/AnalyticsTallies.h"
#include "models/ContactRecords.h"
#include "models/JobHistoryRecords.h"
#include "models/OrderRecords.h"
#include "platform/AppPaths.h"
#include "platform/sqlite/SqliteConnection.h"
#include "platform/sqlite/SqliteStatement.h"
#include "services/database/DatabaseError.h"
#include "services/database/DayReport.h"
#include "services/database/EventCommitQueue.h"

namespace mevo {

struct KioskEvent;
struct RemotePrintJob;
struct RemotePrintItem;
struct SessionSummaryPayload;

// The one owner of kiosk.db: print jobs, orders, kiosk sessions and events, session
// summaries, contacts, free prints and favourites. One connection behind one mutex: every
// operation runs alone, so callers on any thread may call it directly.
//
// Only the constructor throws. After opening, a statement that cannot be prepared gives the
// operation's empty result (writers and a few readers log it), and a write that fails is
// logged; only insertContact and setFavorites also report it, so their routes can answer
// an error.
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
    // As recentJobs() over every source; none when the read failed (an empty table is an
    // empty list).
    std::optional<std::vector<JobRecord>> recentJobsOrFailure(std::int64_t limit);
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

    // Kiosk events, sessions and session summaries.
    struct SessionEventCounts {
        std::int64_t searches = 0;
        std::int64_t imageViews = 0;
        std::int64_t addToCarts = 0;
        std::int64_t checkoutStarts = 0;
    };
    void recordEvent(const KioskEvent& event);
    // One transaction; an event that cannot be stored is logged and skipped.
    void recordEvents(const std::vector<KioskEvent>& events);
    // The session bookkeeping of one stored event; events without a session id change nothing.
    void applySessionUpdates(const KioskEvent& event);
    // What the events route does with a batch: stores the events, then books each into its
    // session in arrival order. A statement that fails is logged and skipped; a batch whose
    // commit fails, or whose statement ends the transaction, keeps none of its rows and is
    // answered with the database's message.
    std::optional<std::string> recordEventsAndSessions(const std::vector<KioskEvent>& events);
    // The same through the group commit: batches arriving while a commit runs are written
    // together, in arrival order, and committed once. `done` runs on the queue's answering
    // thread after the batch is committed, or with the failure of this batch alone (a
    // refused batch never fails the others). An empty batch is answered at once.
    void submitEvents(std::vector<KioskEvent> events, EventCommitQueue::Done done);
    // Answers the batches still queued, then ends the writer; later batches are refused.
    void stopEventWrites();
    // Replaces an earlier summary of the same session.
    void recordSessionSummary(const SessionSummaryPayload& summary);
    void startSession(const std::string& sessionId, const std::string& kioskId, const std::string& code);
    void updateSession(const std::string& sessionId, bool imageViewed, bool itemAdded, bool itemRemoved);
    void endSession(const std::string& sessionId, const std::string& outcome, const std::optional<double>& orderTotal);
    void incrementScanCount(const std::string& sessionId);
    // Set once, at the session's first completed checkout.
    void computeScanToCheckout(const std::string& sessionId);
    SessionEventCounts sessionEventCounts(const std::string& sessionId);
    std::int64_t imageViewCount(const std::string& code, const std::string& day);

    // Contacts, free prints and favourites.
    struct LatestContact {
        std::optional<std::string> email;
        std::optional<std::string> phone;
    };
    struct ContactUploadCounts {
        std::int64_t pending = 0;
        std::int64_t uploaded = 0;
    };
    // False (and an ERROR line) when the contact was not stored.
    bool insertContact(const std::string& code, const std::optional<std::string>& email,
                       const std::optional<std::string>& phone, const std::optional<std::string>& name,
                       const std::optional<bool>& optIn, const std::optional<std::string>& kioskId);
    // Fewest failed attempts first, then oldest.
    std::vector<ContactRecord> pendingContacts(std::int64_t limit);
    void markContactUploaded(std::int64_t id);
    void recordContactFailure(std::int64_t id, const std::string& failure);
    std::vector<ContactSummary> recentContacts(std::int64_t limit);
    // Changes only the code's newest contact; never creates one. False (logged) when the
    // statement could not run; a code without contacts changes nothing and is no failure.
    bool updateEmailForCode(const std::string& code, const std::string& email);
    // Each code to its newest contact; codes without contacts are missing.
    std::map<std::string, LatestContact> latestContacts(const std::vector<std::string>& codes);
    std::optional<std::string> latestEmail(const std::string& code);
    ContactUploadCounts contactUploadCounts();
    std::int64_t freePrintCount(const std::string& code);
    // Changes after every write that may change a free-print count; read it before the count.
    std::uint64_t freePrintsRevision() const { return freePrintsRevision_.load(std::memory_order_acquire); }
    // Stores the claim and answers the code's total as stored.
    std::int64_t recordFreePrints(const std::string& code, const std::string& kioskId, std::int64_t count);
    std::vector<std::string> favorites(const std::string& code);
    // All or nothing: false (and an ERROR line) when the list could not be replaced, and the
    // old list stays.
    bool setFavorites(const std::string& code, const std::vector<std::string>& imageIds);

    // Sales, print and funnel analytics. An absent day means today; days are "yyyy-MM-dd",
    // and any other text matches nothing. Ranges include both days.
    std::vector<KioskPrintCount> printsByKiosk(const std::optional<std::string>& day = std::nullopt);
    std::vector<SourcePrintCount> printsBySource(const std::optional<std::string>& day = std::nullopt);
    std::vector<ProductPrintCount> printsByProduct(const std::optional<std::string>& day = std::nullopt);
    std::vector<KioskProductPrintCount> printsByKioskAndProduct(const std::optional<std::string>& day = std::nullopt);
    std::vector<DayPrintCount> printsByDay(const std::string& firstDay, const std::string& lastDay);
    RevenueSummary revenueSummary(const std::optional<std::string>& day = std::nullopt);
    std::vector<KioskRevenue> revenueByKiosk(const std::optional<std::string>& day = std::nullopt);
    std::vector<DayRevenue> revenueByDay(const std::string& firstDay, const std::string& lastDay);
    ConversionFunnel conversionFunnel(const std::optional<std::string>& day = std::nullopt);
    std::vector<CodeSearchCount> topCodes(const std::optional<std::string>& day, std::int64_t limit);
    CodeActivity codeActivity(const std::string& code);

    // Session and behaviour analytics.
    SessionSummary sessionSummary(const std::optional<std::string>& day = std::nullopt);
    std::vector<ScreenTimeStat> screenTimes(const std::optional<std::string>& day = std::nullopt);
    std::vector<ScreenDwellEntry> screenDwell(const std::optional<std::string>& day = std::nullopt);
    // Only the taps of `screen` when one is given and not empty.
    std::vector<TapHeatmapEntry> tapHeatmap(const std::optional<std::string>& day = std::nullopt,
                                            const std::optional<std::string>& screen = std::nullopt);
    FeatureAdoptionResult featureAdoption(const std::optional<std::string>& day = std::nullopt);
    std::vector<PackageSummaryEntry> packageSummary(const std::optional<std::string>& day = std::nullopt);
    // Always three: "Checkout nudge", "Suggested add-ons", "Premium backgrounds".
    std::vector<MerchStat> merchStats(const std::optional<std::string>& day = std::nullopt);
    CartBehaviorStat cartBehavior(const std::optional<std::string>& day = std::nullopt);
    EmailInsight emailInsight(const std::optional<std::string>& day = std::nullopt);
    // RFC 4180 text with a header line, newest session first; no line break at the end.
    std::string sessionsCSV(const std::string& firstDay, const std::string& lastDay);
    // The day report's reads of `day` ("yyyy-MM-dd") in one hold of the lock, so no write
    // (an order being recorded) falls between its sections.
    DayReportInputs dayReportInputs(const std::string& day);

private:
    // The statement pattern shared by every operation; call with mutex_ held.

    // Prepares a constant SQL text. A failure is logged as "DATABASE <label> prepare:
    // <message>" when a label is given, silently otherwise.
    std::optional<sqlite::Statement> prepare(std::string_view sql, const char* label = nullptr);
    // Steps a write once; a failure is logged as "DATABASE <label> step: <message>".
    bool stepWrite(sqlite::Statement& statement, const char* label);
    // Runs a constant statement; a failure is logged as "DATABASE exec: <message>".
    bool execLogged(const char* sql);
    // Runs `body` between BEGIN and COMMIT; true when it committed. A body answering false is
    // rolled back. A BEGIN or COMMIT that fails is logged as "DATABASE <label>: <message>" and
    // rolled back, so the connection never stays inside a transaction that would swallow
    // later writes.
    bool inTransaction(const std::function<bool()>& body, const char* label = "exec");

    // Schema.
    enum class MigratedTable { contacts, sessions, printJobs, kioskEvents, sessionSummaries };
    void createTables();
    void migrate();
    bool hasColumn(MigratedTable table, std::string_view column);

    std::set<std::string> processedRemotePrintIdsLocked(const std::string& orderId);
    void insertEvent(const KioskEvent& event);
    // The group commit (DatabaseEventGroups.cpp). With `flushLater` (the queue's groups) the
    // commit leaves the log's flush to flushEventLog, which the queue runs before answering.
    void recordEventGroup(std::vector<EventCommitQueue::Batch>& group, bool flushLater = false);
    std::optional<std::string> flushEventLog();
    void commitEventBatchesLocked(std::vector<EventCommitQueue::Batch*> pending);
    // False when the batch is refused; the transaction is then rolled back.
    bool writeEventBatchLocked(EventCommitQueue::Batch& batch);
    void applySessionUpdatesLocked(const KioskEvent& event);
    void startSessionLocked(const std::string& sessionId, const std::string& kioskId, const std::string& code);
    void updateSessionLocked(const std::string& sessionId, bool imageViewed, bool itemAdded, bool itemRemoved);
    void endSessionLocked(const std::string& sessionId, const std::string& outcome,
                          const std::optional<double>& orderTotal);
    void incrementScanCountLocked(const std::string& sessionId);
    void computeScanToCheckoutLocked(const std::string& sessionId);
    std::int64_t freePrintCountLocked(const std::string& code);
    // The analytics reads the day report gathers under one hold of mutex_.
    RevenueSummary revenueSummaryLocked(const std::string& day);
    std::vector<KioskRevenue> revenueByKioskLocked(const std::string& day);
    std::vector<ProductPrintCount> printsByProductLocked(const std::string& day);
    ConversionFunnel conversionFunnelLocked(const std::string& day);
    SessionSummary sessionSummaryLocked(const std::string& day);
    std::vector<MerchStat> merchStatsLocked(const std::string& day);
    ContactUploadCounts contactUploadCountsLocked();

    // The two grouping helpers of the print counts; they run only the constant statements of
    // their callers, with the day bound at 1.
    struct TextPairCount {
        std::string first;
        std::string second;
        std::int64_t count = 0;
    };
    std::vector<std::pair<std::string, std::int64_t>> groupCounts(const char* constantSql, const std::string& day);
    std::vector<TextPairCount> productCounts(const char* constantSql, const std::string& day);
    // One ERROR line when orders of the days are left out of revenue for their amounts.
    void reportRevenueLeftOut(const std::string& firstDay, const std::string& lastDay);

    std::filesystem::path filePath_;
    sqlite::Connection db_;
    // After the connection, so every kept statement is finalized before it closes.
    sqlite::StatementCache statements_{db_};
    std::mutex mutex_;
    // Set while a group of event batches is written: once a failed statement has ended the
    // transaction, no later statement may run outside it (prepare() refuses).
    bool transactionRequired_ = false;
    // Set once at open when the connection is in WAL mode with synchronous FULL: an event
    // group then commits with synchronous NORMAL, which skips only the commit's flush
    // (checkpoints still flush), and flushEventLog flushes this log file itself.
    std::filesystem::path eventLogToFlush_;
    bool eventLogFolderFlushed_ = false;  // flushEventLog's alone, on the queue's flushing thread
    std::atomic<std::uint64_t> freePrintsRevision_ = 0;
    // Last, so its writer is joined before the connection closes.
    EventCommitQueue eventCommits_;
};

}  // namespace mevo
