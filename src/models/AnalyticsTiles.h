#pragma once

#include <optional>
#include <string>
#include <vector>

#include "models/AnalyticsRecords.h"
#include "models/DashboardFigures.h"

// Which statistic tiles the analytics cards show, with their texts and colours, apart from how
// they are drawn.
namespace mevo::statistics {

// Label, value text and colour of one tile.
using StatTile = dashboard::FigureLine;

// The sessions card: nine tiles, the last ("Scan→Checkout") only when that average is above 0;
// none while the summary counts no session (the card then says "No session data").
std::vector<StatTile> sessionTiles(const SessionSummary& sessions);
// The ten tiles of one code's card, five to a row.
std::vector<StatTile> codeActivityTiles(const CodeActivity& activity);
// The cart card: the two cart tiles, then "Avg Scans / Session" while the session summary is
// there and "Avg Scan→Checkout" when its average is also above 0.
std::vector<StatTile> cartTiles(const CartBehaviorStat& cart, const std::optional<SessionSummary>& sessions);

// A screen's average stay: seconds with one decimal and "s" below a minute (compared before
// rounding, so 59,990 ms is "60.0s"), else minutes with one decimal and "m".
std::string screenTimeText(double avgMs);

}  // namespace mevo::statistics
