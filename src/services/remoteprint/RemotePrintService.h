#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include <pugixml.hpp>

#include "models/RemotePrintAuthResult.h"
#include "models/RemotePrintJob.h"
#include "platform/BackgroundExecutor.h"
#include "platform/Clock.h"
#include "platform/FileMove.h"
#include "platform/SteadyClock.h"
#include "platform/http/ClientRequest.h"
#include "services/remoteprint/OrderSheetScheduler.h"
#include "services/remoteprint/RemotePrintLog.h"
#include "services/remoteprint/RemotePrintRequests.h"

namespace mevo {

class AppSettings;
class AppState;
class BookmarkService;
class DatabaseService;
class JobService;
class LocaleDateFormatter;
class MainLoop;
namespace http {
class CancelToken;
class HttpClient;
}  // namespace http

// What turning orders into print jobs needs beyond the protocol. Left empty, orders are
// built without records (nothing is skipped as done), packages fall back to their inline
// block and folders come from the settings alone.
struct RemotePrintWork {
    std::shared_ptr<DatabaseService> database;  // null when kiosk.db could not be opened
    std::shared_ptr<JobService> jobs;           // package descriptions and print templates
    std::shared_ptr<const BookmarkService> bookmarks;  // folders staff granted
    std::shared_ptr<const SteadyClock> steadyClock = systemSteadyClock();
    std::shared_ptr<const Clock> clock = systemClock();  // names the dated image folder
    // Moves a finished file or job folder into place, never replacing one there.
    std::function<std::error_code(const std::filesystem::path&, const std::filesystem::path&)> move = moveIntoPlace;
    // How often a sleeping poll loop looks at the steady clock again (it wakes at once on
    // stop); tests that move the clock by hand shorten it.
    std::chrono::milliseconds clockCheck = std::chrono::seconds(1);
};

// Where one order's work goes.
struct RemotePrintFolders {
    std::filesystem::path fulfillment;  // onlineFulfillmentPath, else base folder + "Jobs/Pending"
    std::filesystem::path images;
    bool fulfillmentFromSetting = false;
};

// What a local reprint did: jobs written, and the job ids that could not be (row order).
struct RemoteReprintResult {
    int written = 0;
    std::vector<std::string> unavailable;
    bool operator==(const RemoteReprintResult&) const = default;
};

// What processing an order did beyond writing its jobs.
struct RemoteOrderOutcome {
    // Items whose image path, code or file name leads outside the images folder: written as
    // jobs without an image, never confirmed, reported to the service.
    std::vector<std::string> outsidePrintIds;
    std::size_t newItems = 0;  // items not processed before, the refused ones included
};

// The venue side of the online pickup service: web orders are asked for, read, confirmed,
// reported as failed, re-queued and fetched here. Protocol calls keep no state, block and run
// on the caller's thread (never the main loop); several may be in flight at once over the
// process's one HTTP client. The application state is written only through the main loop.
class RemotePrintService {
public:
    RemotePrintService(std::shared_ptr<http::HttpClient> client, std::shared_ptr<AppState> appState, MainLoop& mainLoop,
                       std::shared_ptr<const AppSettings> settings, RemotePrintTimeouts timeouts = RemotePrintTimeouts(),
                       RemotePrintWork work = RemotePrintWork());
    ~RemotePrintService();
    RemotePrintService(const RemotePrintService&) = delete;
    RemotePrintService& operator=(const RemotePrintService&) = delete;

    // The poll loop's lifecycle. `start` starts a loop on a thread of its own with a fresh
    // cancel token for its requests (nothing while one runs): it polls at once, then sleeps
    // the interval on the steady clock. `stop` wakes it, fires its token and the token of
    // every poll-now in flight (each ends cancelled, leaving nothing half made), drops the
    // poll-now tasks still queued and waits for the thread, which then has only local steps
    // left. Either may be called any number of times, never from the loop.
    void start();
    void stop();
    // Where processed orders get their order sheets (while order sheets and their automatic
    // printing are on); `stop` cancels the sheets still waiting. Held weakly.
    void attachOrderSheets(std::weak_ptr<OrderSheetScheduler> sheets);

    // The running loop's token; null while stopped.
    std::shared_ptr<http::CancelToken> loopToken() const;
    // When the sleeping loop polls next; none while it polls or is stopped.
    std::optional<SteadyClock::TimePoint> nextPollAt() const;
    // The wait between polls for the interval setting: below 1 gives 30 s, up to 10 gives
    // 10 s, longer ones that many seconds, at most one day.
    static std::chrono::seconds pollInterval(std::int64_t setting);

    // Runs a blocking call for a request off the server's workers: `postPoll` for poll-now
    // (waits its turn behind other polls), `postCall` for the other calls, so a waiting poll
    // never holds up a reset or a fetch. Tasks still queued when the service goes are dropped.
    void postPoll(std::string name, std::function<void()> task);
    void postCall(std::string name, std::function<void()> task);

    // Asks for the next order, turns it into print jobs and confirms it; true only then.
    // Polls run one at a time: a second caller waits and then asks for its own order, so an
    // order offered twice is never built twice. The outcome shows in the application state.
    // Carries a cancel token of its own that `stop` fires.
    bool pollNow();

    // Builds one job folder per new item of the order in a hidden staging folder inside the
    // fulfilment folder, then moves each in whole and records it. Throws the first failure;
    // nothing half-built is left in the fulfilment folder. An item naming a path outside the
    // images folder gets a job without image (and without code, when that is the path) and
    // nothing of it is fetched or read.
    RemoteOrderOutcome processJob(const RemotePrintJob& job, const std::shared_ptr<http::CancelToken>& cancel = nullptr);
    // The items, in order, whose print id is not in `printIds`; each survivor's id joins the
    // set, so of items sharing an id only the first survives.
    static std::vector<RemotePrintItem> unprocessedItems(const std::vector<RemotePrintItem>& items,
                                                         std::set<std::string>& printIds);

    // Downloads the image to a new file in `folder` (never replacing one) and returns it.
    // Throws RemotePrintError or http::ClientError; no temp file is left behind.
    std::filesystem::path downloadImage(const std::string& url, const std::string& code,
                                        const std::filesystem::path& folder,
                                        const std::shared_ptr<http::CancelToken>& cancel = nullptr);

    // Writes a complete job folder for the item inside `parent` (a staging folder) and
    // returns its name; job.xml is written last, after everything is flushed. Throws on a
    // folder, image or job.xml failure; a missing image or package is no failure.
    std::string writeRemoteJob(const RemotePrintItem& item, const std::string& imagePath,
                               const std::filesystem::path& parent, const std::filesystem::path& imageBase) const;
    // Moves a finished job folder into `destination` in whole, under a fresh stamp when its
    // name is taken there, and flushes `destination`. Returns the name it took.
    std::string moveJobIntoPlace(const std::filesystem::path& builtJob, const std::filesystem::path& destination) const;
    // writeRemoteJob in a staging folder of its own, then moveJobIntoPlace: for single jobs
    // written straight to the fulfilment folder.
    std::string writeJobInPlace(const RemotePrintItem& item, const std::string& imagePath,
                                const std::filesystem::path& destination, const std::filesystem::path& imageBase) const;

    // Prints an order again from its rows and the images on disk; never asks the pickup
    // service and records nothing. Without `jobIds` the whole order.
    RemoteReprintResult reprintLocally(const std::string& orderId,
                                       const std::optional<std::vector<std::string>>& jobIds = std::nullopt) const;

    // The folders as the settings and grants name them now.
    RemotePrintFolders folders() const;
    // The dated image folder's name for a moment ("03-13-2025" with the default pattern).
    std::string dateFolderName(Clock::TimePoint time) const;

    // The configured code as it goes on the wire: a valid station code in stored form, any
    // other code exactly as read; "" when none is configured.
    std::string codeToSend() const;
    static std::string codeToSend(std::string_view code);

    // Asks for the next order. None when no request can be built from the base address;
    // throws http::ClientError when the call fails (a fired `cancel` included).
    std::optional<http::ClientReply> requestNextJob(const std::string& code,
                                                    const std::shared_ptr<http::CancelToken>& cancel) const;

    // Confirms an order; any status counts (other than 200 adds an error line). Nothing is
    // sent when no request can be built. Throws http::ClientError.
    void confirmJob(const RemotePrintJob& job, const std::string& code,
                    const std::shared_ptr<http::CancelToken>& cancel = nullptr) const;
    // Tells the pickup service an order failed; never throws.
    void reportJobError(const std::string& orderId, const std::string& code, const std::string& message) const;
    // Asks the pickup service to offer the order again: true only on 200. False without a
    // code or a buildable request. Throws http::ClientError.
    bool resetJob(const std::string& orderId, const std::shared_ptr<http::CancelToken>& cancel = nullptr) const;
    // One order's document, byte for byte, when answered 200; else none. Throws
    // http::ClientError.
    std::optional<std::string> fetchJob(const std::string& orderId) const;

    // Checks a typed code against the pickup service at `baseUrl`. Blocks: callers run it off
    // the main loop. Never throws.
    static RemotePrintAuthResult checkAccount(http::HttpClient& client, std::string_view code, std::string_view baseUrl,
                                              const RemotePrintTimeouts& timeouts = RemotePrintTimeouts());

    // Requests to the configured base address (see RemotePrintRequests.h).
    std::optional<http::ClientRequest> makeRequest(RemotePrintEndpoint endpoint, const RemotePrintForm& fields) const;
    static std::optional<http::ClientRequest> makeRequest(std::string_view baseUrl, RemotePrintEndpoint endpoint,
                                                          const RemotePrintForm& fields,
                                                          const RemotePrintTimeouts& timeouts);
    static std::optional<http::ClientRequest> makeConfirmRequest(std::string_view baseUrl, const std::string& code,
                                                                 const RemotePrintJob& job,
                                                                 const RemotePrintTimeouts& timeouts);
    static std::string formEncode(const RemotePrintForm& fields);

    // Reads an order document. Throws XMLReadError with the parser's text for bytes that are
    // not UTF-8 or not XML, RemotePrintError (invalidXML) without a root element. No DTD is
    // read and no entity beyond the five built-in ones is expanded.
    static RemotePrintJob parseJob(std::string_view text);
    // An address element as lines, or its own trimmed text when it has no child elements.
    static std::string formatAddress(const pugi::xml_node& element);
    static std::optional<std::string> customerName(const pugi::xml_node& order);

    http::HttpClient& client() const { return *client_; }
    const std::shared_ptr<AppState>& appState() const { return appState_; }
    MainLoop& mainLoop() const { return mainLoop_; }
    const AppSettings& settings() const { return *settings_; }
    const RemotePrintLog& log() const { return log_; }
    const RemotePrintTimeouts& timeouts() const { return timeouts_; }

private:
    struct PollLoop;
    std::shared_ptr<PollLoop> takeLoop();
    static void endLoop(PollLoop& loop);
    void runLoop(PollLoop& loop);
    bool poll(const std::shared_ptr<http::CancelToken>& cancel);
    // Hands a change of the application state to the main loop, in call order; never waits.
    void postState(std::function<void(AppState&)> change) const;
    void failPoll(const std::string& description, bool orderParsed) const;
    // A poll that stop() cut short: an information line, the status back to idle.
    void endCancelledPoll() const;
    std::shared_ptr<OrderSheetScheduler> orderSheets() const;

    const std::shared_ptr<http::HttpClient> client_;
    const std::shared_ptr<AppState> appState_;
    MainLoop& mainLoop_;
    const std::shared_ptr<const AppSettings> settings_;
    const RemotePrintLog log_;
    const RemotePrintTimeouts timeouts_;

    const RemotePrintWork work_;

    mutable std::mutex mutex_;
    std::shared_ptr<http::CancelToken> loopToken_;
    std::shared_ptr<PollLoop> loop_;
    std::weak_ptr<OrderSheetScheduler> orderSheets_;
    // Poll-now tokens in flight, and how many stops there were: a poll-now queued before a
    // stop never starts.
    std::set<std::shared_ptr<http::CancelToken>> pollNowTokens_;
    std::uint64_t stops_ = 0;

    // Serialises polls.
    std::mutex pollMutex_;
    mutable std::mutex formatterMutex_;
    const std::unique_ptr<LocaleDateFormatter> dateFolderFormatter_;

    // Last, so they are stopped (running calls finished) before anything a call uses goes.
    BackgroundExecutor pollCalls_{1};
    BackgroundExecutor otherCalls_{2};
};

}  // namespace mevo
