#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "models/JobBadges.h"

// What the kiosk monitor works out from a kiosk's reports: how old a report reads, when a
// kiosk counts as stale, the order of the cards and the texts of a cart line.
namespace mevo::kiosk_monitor {

// A card older than this is stale; exactly this old is still live.
inline constexpr double kStaleAfterSeconds = 120;

// "live" under 5 s (a negative age from a clock change too), else whole seconds, minutes or
// hours, truncated: "59s", "1m", "25h".
std::string lastSeenLabel(double ageSeconds);
bool isStale(double ageSeconds);

// Card order: kiosk ids by Unicode code point once both are in NFC; case-sensitive, neither
// numeric nor locale-aware ("Kiosk-3" < "kiosk-10" < "kiosk-2").
bool kioskIdBefore(std::string_view left, std::string_view right);
void sortKioskIds(std::vector<std::string>& ids);

// A cart line: "3×" and the line amount, quantity times unit price with two decimals.
std::string quantityText(std::int64_t quantity);
std::string lineAmountText(std::int64_t quantity, double unitPrice);

// A card payment's badge: pending orange, paid green, declined, error and timeout red, any
// other word grey.
BadgeLook paymentStatusLook(std::string_view status);
// "$12.50 · K1": the amount in dollars whatever the currency, and the kiosk.
std::string paymentAmountLine(std::int64_t amountCents, std::string_view kioskId);

}  // namespace mevo::kiosk_monitor
