#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>

#include "models/JobHistoryRecords.h"
#include "platform/Clock.h"
#include "services/ordersheets/OrderSheetRenderer.h"
#include "services/remoteprint/OrderSheetScheduler.h"

namespace mevo {

class AppSettings;
class BookmarkService;
class DatabaseService;
class PrintSystem;
class RemotePrintService;

struct OrderSheetWork {
    std::shared_ptr<DatabaseService> database;  // null: no order has rows, so no sheet
    std::shared_ptr<const BookmarkService> bookmarks;
    std::shared_ptr<const Clock> clock = systemClock();  // names the dated image folder
};

// Order sheets of web orders: after the hold, or at once when staff ask, an order's sheet is
// drawn at the media package's page size and either dropped into the fulfilment folder as a
// one-image job or printed. Holds, drawing and output run on one thread of the service's own
// (its own Asio context), never on the main loop or a request worker; the hold of each order
// is a steady-clock timer there.
class OrderSheetService final : public OrderSheetScheduler {
public:
    using OrderSheet = OrderSheetRenderer::OrderSheet;

    static constexpr std::chrono::seconds kLongestHold = std::chrono::hours(24);
    // Where sheet images go inside the dated image folder: hidden, so the image index never
    // offers a guest's name and address to the kiosks' photo search.
    static constexpr const char* kSheetFolder = ".ordersheets";

    OrderSheetService(std::shared_ptr<const AppSettings> settings, std::shared_ptr<RemotePrintService> remotePrint,
                      std::shared_ptr<const PrintSystem> printing, OrderSheetWork work = OrderSheetWork());
    // Cancels the holds; waits for a sheet in the making (whose print system call is
    // bounded), so whoever drops the last reference must not be the main loop.
    ~OrderSheetService() override;
    OrderSheetService(const OrderSheetService&) = delete;
    OrderSheetService& operator=(const OrderSheetService&) = delete;

    // Returns at once. The sheet is made one hold after the order's last schedule.
    void scheduleOrderSheet(const std::string& orderId) override;
    // Cancels every hold and tells a sheet in the making to give up at its next step (a
    // print system call under way ends on its own, within its bound). Returns at once.
    void cancelPendingSheets() override;
    void stop() { cancelPendingSheets(); }
    // Makes and outputs the order's sheet now, on the sheet thread (a pending hold of the
    // order is left alone). True when it was printed or its job dropped.
    std::future<bool> createOrderSheet(const std::string& orderId);
    // The orders whose holds are running.
    std::vector<std::string> pendingOrders();

    // The hold for the setting: below 1 none, at most one day.
    static std::chrono::seconds holdFor(std::int64_t setting);
    // The sheet record of an order from its rows (in record order) and each job's first item.
    static OrderSheet orderSheetFromJobs(const std::string& orderId, const std::vector<JobRecord>& rows,
                                         const std::map<std::string, JobItemRecord>& items, bool customerDetails);
    // The order id as one file-name piece: letters, marks and numbers of every script kept,
    // every other character "_", at most 100 characters and 200 bytes.
    static std::string safeSheetId(const std::string& orderId);

    // The steps of one sheet; they run on the sheet thread.
    bool makeOrderSheet(const std::string& orderId);
    bool outputOrderSheet(const OrderSheet& sheet, const std::string& plu);
    // Writes the JPEG into the hidden sheet folder of today's image folder; the path relative
    // to the images folder. Throws on a folder or write failure.
    std::string saveOrderSheetImage(const std::string& jpeg, const std::string& orderId);
    // Prints the JPEG, fitted to the page, on the named printer (the default when the name is
    // empty or names no printer). False when the bytes do not decode or the print system
    // refuses the job.
    bool printOrderSheetImage(const std::string& jpeg, const std::string& printerName);

private:
    template <typename F>
    auto onSheetThread(F&& work) -> std::future<decltype(work())>;
    void startHold(const std::string& orderId);
    // Whether cancelPendingSheets ran since `stops` was read from stops_.
    bool stoppedSince(std::uint64_t stops) const;
    unsigned randomBelow(unsigned limit);

    const std::shared_ptr<const AppSettings> settings_;
    const std::shared_ptr<RemotePrintService> remotePrint_;
    const std::shared_ptr<const PrintSystem> printing_;
    const OrderSheetWork work_;

    // Touched on the sheet thread only.
    std::map<std::string, std::shared_ptr<asio::steady_timer>> pending_;
    std::mt19937 random_{std::random_device{}()};
    std::atomic<std::uint64_t> stops_{0};

    asio::io_context context_;
    asio::executor_work_guard<asio::io_context::executor_type> keepRunning_{context_.get_executor()};
    std::thread thread_;
};

}  // namespace mevo
