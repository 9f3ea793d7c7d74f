#pragma once

#include <string>
#include <string_view>

// The pieces of the sessions export (RFC 4180 comma-separated text).
namespace mevo::sessions_csv {

inline constexpr std::string_view kHeader =
    "session_id,kiosk_id,code,started_at,ended_at,duration_seconds,outcome,images_viewed,items_added,"
    "items_removed,order_total,scan_count,scan_to_checkout_seconds";

// The field as it stands, or quoted with its quotes doubled when it holds a comma, a quote,
// CR or LF. Text starting with "=", "+", "-", "@", TAB or CR that is not a plain number gets
// a leading apostrophe first: a spreadsheet would run it as a formula (kiosks supply these
// texts). Both exports write every text cell through here.
std::string field(std::string_view text);

// An optional sign, digits and an optional "." with digits: a cell that stays a number.
bool isPlainNumber(std::string_view text);

// Two decimals, "%.2f" rounding, always with a "." whatever the process locale: money keeps
// its cents.
std::string twoDecimals(double value);

}  // namespace mevo::sessions_csv
