/*
 * Works out the texts, badge tones and card order of the kiosk monitor from plain values, keeping
 * no state. Ages arrive as seconds already measured by the caller.
 */
#include "models/KioskMonitorRules.h"

#include <algorithm>
#include <cmath>

#include "models/PricingRecord.h"
#include "platform/Unicode.h"

namespace mevo::kiosk_monitor {

namespace {

// Past any real age, short of overflowing the integer conversion.
constexpr double kLongestAgeSeconds = 1e15;

// Truncates instead of rounding, so 119 s, divided to 1.98 minutes, reads "1m". The value has to
// fit 64 bits, as converting a larger double is undefined.
std::string whole(double value, const char* unit) {
    return std::to_string(static_cast<std::int64_t>(std::trunc(value))) + unit;
}

}  // namespace

std::string lastSeenLabel(double ageSeconds) {
    // NaN compares false everywhere: it reads as a fresh report rather than a huge age.
    if (!(ageSeconds >= 5)) return "live";
    if (ageSeconds < 60) return whole(ageSeconds, "s");
    if (ageSeconds < 3600) return whole(ageSeconds / 60, "m");
    // The cap also covers an infinite age; only this branch needs it, the others being bounded by
    // their tests.
    return whole(std::min(ageSeconds, kLongestAgeSeconds) / 3600, "h");
}

bool isStale(double ageSeconds) { return ageSeconds > kStaleAfterSeconds; }

bool kioskIdBefore(std::string_view left, std::string_view right) {
    // UTF-8 bytes compared unsigned sort exactly as their code points do.
    return unicode::toNfc(left) < unicode::toNfc(right);
}

void sortKioskIds(std::vector<std::string>& ids) {
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(ids.size());
    // std::move is only a cast here: the id is moved inside emplace_back, after toNfc has read it.
    // Keeping the key beside the id normalizes each id once, not at every comparison.
    for (auto& id : ids) keyed.emplace_back(unicode::toNfc(id), std::move(id));
    // Ids that are equal in NFC but differ in bytes keep the order they came in.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    ids.clear();
    for (auto& [key, id] : keyed) ids.push_back(std::move(id));
}

std::string quantityText(std::int64_t quantity) { return std::to_string(quantity) + "\u00D7"; }

std::string lineAmountText(std::int64_t quantity, double unitPrice) {
    return pricing::moneyFigure(unitPrice * static_cast<double>(quantity));
}

BadgeLook paymentStatusLook(std::string_view status) {
    constexpr double kFill = 0.15;
    if (status == "pending") return {TextTone::orange, kFill};
    if (status == "paid") return {TextTone::green, kFill};
    if (status == "declined" || status == "error" || status == "timeout") return {TextTone::red, kFill};
    return {TextTone::secondary, kFill};
}

std::string paymentAmountLine(std::int64_t amountCents, std::string_view kioskId) {
    // Cents become dollars before formatting: 1250 gives 12.5, shown as "$12.50".
    return pricing::moneyText(static_cast<double>(amountCents) / 100.0) + " \u00B7 " + std::string(kioskId);
}

}  // namespace mevo::kiosk_monitor
