/*
 * Builds the last cart shown for all kiosks together and keeps the day's print counts. Single
 * print jobs collect in a burst per kiosk, and each job publishes a new cart from the burst and
 * the kiosk's session; a whole order publishes its cart directly and ends the burst. Both paths
 * finish in setLastCart, so the latest one replaces the cart of whichever kiosk came before. Count
 * changes first roll the day over, then go through changed(), which also refreshes the status
 * snapshot.
 */
#include <algorithm>
#include <chrono>
#include <numeric>

#include "platform/DateFormat.h"
#include "state/AppState.h"
#include "state/KeepNewest.h"

namespace mevo {
namespace {

// Jobs of one kiosk and code further apart than this belong to different guests' carts.
constexpr std::chrono::seconds kBurstGap(120);
// Limits the images kept in a burst, not the photo ids: a seventh photo is still remembered by id.
constexpr std::size_t kMaxCartPhotos = 6;

// One line per package id in first-seen order, at price 0: what a kiosk without a cart of
// its own bought, as far as its jobs tell.
template <typename CountOf>
std::vector<KioskSessionItem> packageLines(const std::vector<std::string>& order, CountOf countOf) {
    std::vector<KioskSessionItem> lines;
    for (const auto& packageId : order) lines.push_back(KioskSessionItem{packageId, countOf(packageId), 0});
    return lines;
}

}  // namespace

const std::optional<LastCart>& AppState::lastCart() const {
    requireOwner();
    return lastCart_;
}

void AppState::setLastCart(std::optional<LastCart> value) {
    requireOwner();
    lastCart_ = std::move(value);
    changed(Property::lastCart);
}

void AppState::recordCartJob(const std::string& kioskId, const std::optional<std::string>& code,
                             const std::string& photoId, const std::string& packageId, ImageBytes photo) {
    requireOwner();
    const auto now = clock_->now();

    auto it = cartBursts_.find(kioskId);
    CartBurst burst;
    // The gap runs from the previous job, not the first: jobs at 0, 100 and 210 seconds share a
    // burst, while one 121 seconds after its predecessor starts anew. Two jobs without a code
    // match each other.
    if (it != cartBursts_.end() && it->second.code == code && now - it->second.lastJobAt <= kBurstGap) {
        burst = it->second;
    } else {
        burst.code = code;
        burst.lastJobAt = now;
    }

    // A photo printed in several packages counts once. Without a photo id neither id nor image is
    // kept.
    if (!photoId.empty() && std::find(burst.photoIds.begin(), burst.photoIds.end(), photoId) == burst.photoIds.end()) {
        burst.photoIds.push_back(photoId);
        if (photo && burst.photos.size() < kMaxCartPhotos) burst.photos.push_back(std::move(photo));
    }
    if (!packageId.empty()) {
        // The order is held separately because the map sorts by id. Jobs for B, A, B give the
        // order B, A with counts 2 and 1.
        if (!burst.packageCounts.count(packageId)) burst.packageOrder.push_back(packageId);
        ++burst.packageCounts[packageId];
    }
    burst.lastJobAt = now;
    cartBursts_[kioskId] = burst;
    // Runs after lastJobAt is set to now, so the burst just stored ranks by this job and not by an
    // older time.
    keepNewest(cartBursts_, kMaxKiosks, [](const CartBurst& kept) { return kept.lastJobAt; });
    changed(Property::cartBursts);

    // Looked up after the notice above, as an observer may have replaced the sessions. The cart is
    // built from the local burst for the same reason.
    const auto session = kioskSessions_.find(kioskId);
    const KioskSession* kioskSession = session == kioskSessions_.end() ? nullptr : &session->second;

    LastCart cart;
    cart.kioskId = kioskId;
    // The session's items win because package lines carry no prices. A session without items can
    // still supply the code and total below.
    if (kioskSession && !kioskSession->items.empty()) {
        cart.items = kioskSession->items;
    } else {
        cart.items = packageLines(burst.packageOrder, [&](const std::string& id) {
            const auto count = burst.packageCounts.find(id);
            return count == burst.packageCounts.end() ? std::int64_t{1} : count->second;
        });
    }
    // The job's own code comes first; an empty one counts as missing and the session's code is
    // used.
    if (code && !code->empty()) {
        cart.code = code;
    } else if (kioskSession) {
        cart.code = kioskSession->code;
    }
    cart.total = kioskSession ? kioskSession->total : 0;
    cart.photos = burst.photos;
    cart.capturedAt = now;
    setLastCart(std::move(cart));
}

void AppState::recordOrderCart(const std::string& kioskId, const OrderRequest& order, std::vector<ImageBytes> thumbnails) {
    requireOwner();
    const auto session = kioskSessions_.find(kioskId);
    const KioskSession* kioskSession = session == kioskSessions_.end() ? nullptr : &session->second;

    LastCart cart;
    cart.kioskId = kioskId;
    // An empty order code leaves the cart without a code; the session is not asked, unlike in
    // recordCartJob.
    if (!order.code.empty()) cart.code = order.code;
    if (kioskSession && !kioskSession->items.empty()) {
        cart.items = kioskSession->items;
    } else {
        std::vector<std::string> firstSeen;
        std::map<std::string, std::int64_t> counts;
        for (const auto& item : order.items) {
            // The lookup creates a missing count at 0 and the increment returns the old value, so
            // only the first item of a package adds it to firstSeen.
            if (counts[item.packageId]++ == 0) firstSeen.push_back(item.packageId);
        }
        cart.items = packageLines(firstSeen, [&](const std::string& id) { return counts[id]; });
    }
    if (order.orderInfo) {
        cart.total = order.orderInfo->total;
    } else if (kioskSession) {
        cart.total = kioskSession->total;
    }
    cart.photos = std::move(thumbnails);
    cart.capturedAt = clock_->now();

    // Ending the burst makes the kiosk's next job start afresh even within the 120 seconds. If
    // there was no burst, the erase does nothing.
    cartBursts_.erase(kioskId);
    changed(Property::cartBursts);
    setLastCart(std::move(cart));
}

const std::map<std::string, std::int64_t>& AppState::printCountsByKiosk() const {
    requireOwner();
    return printCountsByKiosk_;
}

void AppState::setPrintCountsByKiosk(std::map<std::string, std::int64_t> value) {
    assignIfChanged(printCountsByKiosk_, std::move(value), Property::printCountsByKiosk);
}

const std::string& AppState::printCountsDate() const {
    requireOwner();
    return printCountsDate_;
}

void AppState::setPrintCountsDate(std::string value) {
    assignIfChanged(printCountsDate_, std::move(value), Property::printCountsDate);
}

void AppState::rollPrintCountsOver() {
    const auto today = dayStampFormatter().format(clock_->now());
    // Any other day counts as a change, so a clock set back to yesterday clears the counts too.
    if (today == printCountsDate_) return;
    // Cleared before the date moves, so no observer sees today's date beside the old day's counts.
    setPrintCountsByKiosk({});
    setPrintCountsDate(today);
}

void AppState::incrementPrintCount(const std::string& kioskId) {
    requireOwner();
    rollPrintCountsOver();
    // A kiosk without an entry starts at 0 and becomes 1.
    ++printCountsByKiosk_[kioskId];
    changed(Property::printCountsByKiosk);
}

void AppState::mergePrintCounts(const std::map<std::string, std::int64_t>& counts) {
    requireOwner();
    rollPrintCountsOver();
    for (const auto& [kioskId, count] : counts) {
        const auto held = printCountsByKiosk_.find(kioskId);
        const auto current = held == printCountsByKiosk_.end() ? std::int64_t{0} : held->second;
        // Takes the larger figure instead of adding, so merging the same counts twice changes
        // nothing: 5 held and 3 given stays 5, 8 given becomes 8.
        const auto merged = std::max(current, count);
        // A kiosk not yet held is stored even at 0; a held one that would not grow is skipped
        // without a notice.
        if (held != printCountsByKiosk_.end() && merged == current) continue;
        printCountsByKiosk_[kioskId] = merged;
        changed(Property::printCountsByKiosk);
    }
}

std::int64_t AppState::totalPrintCount() const {
    requireOwner();
    // The 64-bit start value sets the type of the sum; a plain 0 would add up in int.
    return std::accumulate(printCountsByKiosk_.begin(), printCountsByKiosk_.end(), std::int64_t{0},
                           [](std::int64_t sum, const auto& entry) { return sum + entry.second; });
}

}  // namespace mevo
