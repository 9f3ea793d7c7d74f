/*
 * Turns analytics summaries into ready lists of label, text and colour, so the drawing code makes
 * no decisions about figures. Each function is a pure computation over its arguments and shares no
 * state with the others. The order of the returned tiles is the order of the list, and tiles that
 * depend on a condition are appended last, so the fixed ones keep their positions.
 */
#include "models/AnalyticsTiles.h"

#include "models/PricingRecord.h"
#include "models/StatisticFigures.h"

namespace mevo::statistics {

std::vector<StatTile> sessionTiles(const SessionSummary& sessions) {
    // An empty list is the signal for "no data"; a negative count is treated like zero.
    if (sessions.totalSessions <= 0) return {};
    std::vector<StatTile> tiles{
        {"Total", std::to_string(sessions.totalSessions), TextTone::primary},
        {"Avg Duration", wholeSeconds(sessions.avgDuration), TextTone::primary},
        {"Purchased", std::to_string(sessions.purchased), TextTone::green},
        {"Abandoned", std::to_string(sessions.abandoned), TextTone::orange},
        {"Browse Only", std::to_string(sessions.browsing), TextTone::primary},
        {"Avg Images", oneDecimal(sessions.avgImagesViewed), TextTone::primary},
        {"Avg Cart Items", oneDecimal(sessions.avgItemsAdded), TextTone::primary},
        {"Avg Scans", oneDecimal(sessions.avgScanCount), TextTone::primary},
    };
    // An average of 0 gets no tile at all, rather than one reading zero seconds.
    if (sessions.avgScanToCheckout > 0) {
        tiles.push_back({"Scan\u2192Checkout", wholeSeconds(sessions.avgScanToCheckout), TextTone::primary});
    }
    return tiles;
}

// The list has the same ten tiles whatever the counts are. Conversion takes orders as a share of
// searches, so 5 orders on 20 searches is a quarter.
std::vector<StatTile> codeActivityTiles(const CodeActivity& activity) {
    return {
        {"Searches", std::to_string(activity.searches), TextTone::primary},
        {"Img Views", std::to_string(activity.imageViews), TextTone::primary},
        {"Tmplt Views", std::to_string(activity.templateViews), TextTone::primary},
        {"Added", std::to_string(activity.addToCarts), TextTone::green},
        {"Removed", std::to_string(activity.removedFromCarts), TextTone::orange},
        {"Orders", std::to_string(activity.orders), TextTone::blue},
        {"Revenue", pricing::moneyText(activity.revenue), TextTone::green},
        {"Sessions", std::to_string(activity.sessions), TextTone::primary},
        {"Avg Time", wholeSeconds(activity.avgSessionDuration), TextTone::primary},
        {"Conversion", wholePercent(activity.orders, activity.searches), TextTone::primary},
    };
}

std::vector<StatTile> cartTiles(const CartBehaviorStat& cart, const std::optional<SessionSummary>& sessions) {
    // Shows lowered out of changed sessions, such as "2 / 5". Without a session that changed a
    // quantity there is nothing to compare with, so the placeholder stands in.
    const std::string decreased = cart.sessionsWithChange < 1 ? std::string(kNoFigure)
                                                              : std::to_string(cart.sessionsWithDecrease) + " / " +
                                                                    std::to_string(cart.sessionsWithChange);
    // Orange from the first session that lowered a quantity, even when none changed one.
    const TextTone decreasedTone = cart.sessionsWithDecrease >= 1 ? TextTone::orange : TextTone::primary;
    // The colour uses the same two counts as the tile's text. The limit is inclusive: a value of
    // 31 is orange, 30 is still primary.
    const auto rate = wholePercentValue(cart.decreases, cart.totalChanges);
    const TextTone rateTone = rate >= 31 ? TextTone::orange : TextTone::primary;
    std::vector<StatTile> tiles{
        {"Sessions w/ Decrease", decreased, decreasedTone},
        {"Backpedal Rate", wholePercent(cart.decreases, cart.totalChanges), rateTone},
    };
    if (sessions) {
        tiles.push_back({"Avg Scans / Session", oneDecimal(sessions->avgScanCount), TextTone::primary});
        if (sessions->avgScanToCheckout > 0) {
            tiles.push_back({"Avg Scan\u2192Checkout", wholeSeconds(sessions->avgScanToCheckout), TextTone::primary});
        }
    }
    return tiles;
}

// At 60,000 ms the value is exactly 60 seconds, which is no longer below a minute, so it reads
// "1.0m"; 90,000 ms reads "1.5m".
std::string screenTimeText(double avgMs) {
    const double seconds = avgMs / 1000.0;
    if (seconds < 60) return oneDecimal(seconds) + "s";
    return oneDecimal(seconds / 60.0) + "m";
}

}  // namespace mevo::statistics
