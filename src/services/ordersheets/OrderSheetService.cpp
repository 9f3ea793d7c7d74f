// OrderSheetService: the sheet thread and the hold of each order.
#include "services/ordersheets/OrderSheetService.h"

#include <algorithm>

#include <asio/post.hpp>

#include "platform/ThreadName.h"
#include "services/remoteprint/RemotePrintService.h"
#include "state/AppSettings.h"

namespace mevo {

OrderSheetService::OrderSheetService(std::shared_ptr<const AppSettings> settings,
                                     std::shared_ptr<RemotePrintService> remotePrint,
                                     std::shared_ptr<const PrintSystem> printing, OrderSheetWork work)
    : settings_(std::move(settings)),
      remotePrint_(std::move(remotePrint)),
      printing_(std::move(printing)),
      work_(std::move(work)) {
    thread_ = std::thread([this] {
        nameThisThread("mevo-sheets");
        context_.run();
    });
}

OrderSheetService::~OrderSheetService() {
    ++stops_;
    keepRunning_.reset();
    context_.stop();
    thread_.join();
    // The thread is gone: the holds' timers go here, while their context still exists.
    pending_.clear();
}

template <typename F>
auto OrderSheetService::onSheetThread(F&& work) -> std::future<decltype(work())> {
    auto task = std::make_shared<std::packaged_task<decltype(work())()>>(std::forward<F>(work));
    auto result = task->get_future();
    asio::post(context_, [task] { (*task)(); });
    return result;
}

std::chrono::seconds OrderSheetService::holdFor(std::int64_t setting) {
    // A longer hold would only keep a guest's sheet from ever printing.
    return std::chrono::seconds(std::clamp<std::int64_t>(setting, 0, kLongestHold.count()));
}

void OrderSheetService::scheduleOrderSheet(const std::string& orderId) {
    asio::post(context_, [this, orderId] { startHold(orderId); });
}

void OrderSheetService::startHold(const std::string& orderId) {
    if (const auto found = pending_.find(orderId); found != pending_.end()) found->second->cancel();
    auto timer = std::make_shared<asio::steady_timer>(context_, holdFor(settings_->orderSheetHoldSeconds()));
    pending_[orderId] = timer;
    timer->async_wait([this, orderId, timer](const std::error_code& error) {
        // A cancelled hold, or one replaced or dropped after it had already run out.
        const auto found = pending_.find(orderId);
        if (error || found == pending_.end() || found->second != timer) return;
        pending_.erase(found);
        makeOrderSheet(orderId);
    });
}

void OrderSheetService::cancelPendingSheets() {
    // A sheet in the making sees this at its next step and gives up there.
    ++stops_;
    const auto dropHolds = [this] {
        for (auto& [orderId, timer] : pending_) timer->cancel();
        pending_.clear();
    };
    if (std::this_thread::get_id() == thread_.get_id()) {
        dropHolds();
    } else {
        // After whatever the thread is doing: never waited for here.
        asio::post(context_, dropHolds);
    }
}

bool OrderSheetService::stoppedSince(std::uint64_t stops) const { return stops_.load() != stops; }

std::future<bool> OrderSheetService::createOrderSheet(const std::string& orderId) {
    return onSheetThread([this, orderId] { return makeOrderSheet(orderId); });
}

std::vector<std::string> OrderSheetService::pendingOrders() {
    return onSheetThread([this] {
               std::vector<std::string> orders;
               for (const auto& entry : pending_) orders.push_back(entry.first);
               return orders;
           })
        .get();
}

unsigned OrderSheetService::randomBelow(unsigned limit) {
    return std::uniform_int_distribution<unsigned>(0, limit - 1)(random_);
}

}  // namespace mevo
