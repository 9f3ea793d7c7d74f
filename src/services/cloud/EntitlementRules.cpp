/*
 * Decides how queued grants are merged, retried, refused and cleared, what request a grant becomes
 * and how a reply is read. The functions keep no state: the caller hands in the queue and gets
 * back a changed copy or the entries to send. refusalGroupKey() ties them together, since grants
 * sharing a key are refused, probed and cleared as one. The reasons that choose a key and a delay
 * are also among the refusals classifyReply() knows, so these strings must stay in step. The last
 * two functions check and shorten a till key.
 */
#include "services/cloud/EntitlementRules.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <ctime>
#include <cstdio>

#include "models/EntitlementKeys.h"
#include "platform/Crypto.h"
#include "platform/NumberText.h"
#include "platform/Unicode.h"

namespace mevo::entitlement_rules {
namespace {

// Limits the sum when package grants are merged; a single larger grant is not split.
constexpr std::int64_t kMostPerPackageGrant = 50;
// Seconds to wait after the first to the fifth refusal in a row; later ones use the last value.
constexpr std::array<std::int64_t, 5> kPassingRetryDelays{60, 300, 900, 3600, 14400};
constexpr std::int64_t kOtherRetryDelay = 86400;

// The same three reasons get a shared key in refusalGroupKey(). They are retried after growing
// delays, any other reason after a day.
bool isPassingRefusal(const std::string& reason) {
    return reason == "unable to get account" || reason == "unable to get location" || reason == "unknown plucode";
}

bool contains(std::initializer_list<const char*> set, const std::string& text) {
    return std::any_of(set.begin(), set.end(), [&](const char* member) { return text == member; });
}

}  // namespace

// Joins the end of the location, the two-digit local year and twelve characters of a random UUID.
// Location "AB1234" has 6 graphemes, so the first 2 are cut and "1234" stays; the year 2007 gives
// "07".
std::string makeLedgroId(const std::string& location, Clock::TimePoint time) {
    const auto graphemes = unicode::graphemeCount(location);
    std::string tail = location;
    if (graphemes > 4) {
        // The last four user-perceived characters.
        const auto head = unicode::graphemePrefix(location, graphemes - 4);
        tail = location.substr(head.size());
    }
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    // The reentrant form fills our own struct, where localtime() would share one buffer between
    // threads.
    localtime_r(&seconds, &local);
    char year[16];
    std::snprintf(year, sizeof year, "%02d", (local.tm_year + 1900) % 100);
    std::string uuid = randomUuid();
    uuid.erase(std::remove(uuid.begin(), uuid.end(), '-'), uuid.end());
    return tail + "-" + year + "-" + uuid.substr(0, 12);
}

// The reason picks the kind of key and the grant fills it in. Asking with one grant's reason about
// another grant thus tells whether both meet the same obstacle. Any other reason is tied to the
// sale id and does not spread to other sales.
std::string refusalGroupKey(const std::string& reason, const EntitlementGrant& grant) {
    if (reason == "unknown plucode") return "plu|" + grant.account + "|" + normalizeCodeKey(grant.plu.value_or(""));
    if (reason == "unable to get account") return "account|" + grant.account;
    if (reason == "unable to get location") return "location|" + grant.account + "|" + grant.locationId;
    return "row|" + grant.ledgroId;
}

std::string saleDescription(const EntitlementGrant& grant) {
    // A quantity below 2 is not shown: 1 of "P" reads "P", 3 read "3 × P".
    if (grant.plu) return grant.quantity < 2 ? *grant.plu : std::to_string(grant.quantity) + " × " + *grant.plu;
    return grant.count == 1 ? "1 entitlement" : std::to_string(grant.count) + " entitlements";
}

std::string saleDescription(const SentGrant& sent) {
    EntitlementGrant grant;
    grant.count = sent.count;
    grant.plu = sent.plu;
    grant.quantity = sent.quantity.value_or(0);
    return saleDescription(grant);
}

// Shows the keys in the map's sorted order without their counts: "a" and "b" give " [a+b]".
std::string breakdownSuffix(const std::map<std::string, std::int64_t>& breakdown) {
    std::string keys;
    for (const auto& [key, count] : breakdown) keys += (keys.empty() ? "" : "+") + key;
    return " [" + keys + "]";
}

std::vector<EntitlementGrant> mergeIntoQueue(EntitlementGrant grant, std::vector<EntitlementGrant> list) {
    // A new grant that would meet a refusal already in the queue takes over its reason, time and
    // number, so it waits with that group instead of going out at once. The first match decides.
    for (const auto& waiting : list) {
        if (waiting.refusal &&
            refusalGroupKey(*waiting.refusal, waiting) == refusalGroupKey(*waiting.refusal, grant)) {
            grant.refusal = waiting.refusal;
            grant.refusedAt = waiting.refusedAt;
            grant.refusals = waiting.refusals;
            break;
        }
    }
    // Next, look for an entry to add the amounts to. One whose send has started is passed over,
    // because the gallery service may already hold it under its sale id with the old amount.
    for (auto& waiting : list) {
        if (waiting.sendStarted || waiting.ledgroId.empty() || waiting.code != grant.code ||
            waiting.account != grant.account || waiting.locationId != grant.locationId) {
            continue;
        }
        // Counted and package grants do not mix. Past this test both have a `plu` or neither has,
        // which makes *waiting.plu valid below.
        if (waiting.plu.has_value() != grant.plu.has_value()) continue;
        // With 30 waiting, 20 more make 50 and are merged; 21 more would make 51 and get an entry
        // of their own.
        if (grant.plu && (normalizeCodeKey(*waiting.plu) != normalizeCodeKey(*grant.plu) ||
                          waiting.quantity + grant.quantity > kMostPerPackageGrant)) {
            continue;
        }
        // The waiting entry keeps its sale id and refusal fields; those of the new grant are
        // dropped with it.
        waiting.count += grant.count;
        waiting.quantity += grant.quantity;
        if (grant.breakdown) {
            auto merged = waiting.breakdown.value_or(std::map<std::string, std::int64_t>{});
            for (const auto& [key, count] : *grant.breakdown) merged[key] += count;
            waiting.breakdown = std::move(merged);
        }
        return list;
    }
    list.push_back(std::move(grant));
    return list;
}

std::vector<EntitlementGrant> repairPending(std::vector<EntitlementGrant> list, const std::string& account,
                                            const std::string& location, Clock::TimePoint now) {
    for (auto& grant : list) {
        // Account and location are filled in as a pair, and before the sale id, which is built
        // from the location. A grant that has an account keeps both as they are.
        if (grant.account.empty() && !account.empty()) {
            grant.account = account;
            grant.locationId = location;
        }
        if (grant.ledgroId.empty()) grant.ledgroId = makeLedgroId(grant.locationId, now);
    }
    return list;
}

std::chrono::seconds retryDelay(const std::string& reason, std::int64_t refusals) {
    if (!isPassingRefusal(reason)) return std::chrono::seconds(kOtherRetryDelay);
    // Keeps the index inside the table: 0 refusals count as 1 and give 60 seconds, 3 give 900, and
    // 9 count as 5 and give 14400.
    const auto n = std::clamp<std::int64_t>(refusals, 1, 5);
    return std::chrono::seconds(kPassingRetryDelays[static_cast<std::size_t>(n - 1)]);
}

std::optional<Clock::TimePoint> nextRetryDate(const EntitlementGrant& grant) {
    if (!grant.refusal) return std::nullopt;
    // Refused without a time counts as refused long ago: due at once.
    return grant.refusedAt.value_or(Clock::TimePoint{}) + retryDelay(*grant.refusal, grant.refusals);
}

std::vector<EntitlementGrant> dueGrants(const std::vector<EntitlementGrant>& list, Clock::TimePoint now, bool retryRefused) {
    std::vector<EntitlementGrant> due;
    std::set<std::string> probedGroups;
    for (const auto& grant : list) {
        // Without an account a grant is not sent; it stays in the queue until repairPending()
        // fills one in.
        if (grant.account.empty()) continue;
        // `retryRefused` sets aside both the waiting time and the limit of one probe per group.
        if (!grant.refusal || retryRefused) {
            due.push_back(grant);
            continue;
        }
        // The date has a value here because grants without a refusal were dealt with above.
        if (now < *nextRetryDate(grant)) continue;
        // One probe per refused group; when it goes through the rest are cleared.
        if (probedGroups.insert(refusalGroupKey(*grant.refusal, grant)).second) due.push_back(grant);
    }
    return due;
}

// Marks the whole group, members not refused before included, with one time and one number, so
// that they fall due together. The number is one above the highest among members already refused
// for this reason: 2 and 4 give 5. Earlier refusals for another reason do not count, and with none
// for this one it starts at 1.
Refused applyRefusal(const EntitlementGrant& grant, const std::string& reason, std::vector<EntitlementGrant> list,
                     Clock::TimePoint now) {
    const auto key = refusalGroupKey(reason, grant);
    std::int64_t highest = 0;
    bool any = false;
    for (const auto& member : list) {
        if (refusalGroupKey(reason, member) == key && member.refusal == reason) {
            highest = any ? std::max(highest, member.refusals) : member.refusals;
            any = true;
        }
    }
    const std::int64_t n = any ? highest + 1 : 1;
    Refused refused;
    for (auto& member : list) {
        if (refusalGroupKey(reason, member) != key) continue;
        member.refusal = reason;
        member.refusedAt = now;
        member.refusals = n;
        refused.ledgroIds.insert(member.ledgroId);
    }
    refused.list = std::move(list);
    return refused;
}

// Each waiting refusal is tested under its own reason against `grant`, whose own refusal plays no
// part. A grant that went through thus clears account refusals of its account, but `plu` refusals
// only for the same account and `plu`.
std::vector<EntitlementGrant> clearGroupRefusals(const EntitlementGrant& grant, std::vector<EntitlementGrant> list) {
    for (auto& member : list) {
        if (!member.refusal || refusalGroupKey(*member.refusal, member) != refusalGroupKey(*member.refusal, grant)) continue;
        member.refusal.reset();
        member.refusedAt.reset();
        member.refusals = 0;
    }
    return list;
}

std::int64_t retryAfterSeconds(const std::optional<std::string>& text) {
    constexpr std::int64_t kDefault = 300;
    if (!text) return kDefault;
    const auto trimmed = unicode::trimHorizontalWhiteSpace(*text);
    const auto value = integerFromString(trimmed);
    if (!value) {
        // Digits beyond 64 bits are still a number: as long as it can be, a day.
        const bool digitsOnly = !trimmed.empty() && std::all_of(trimmed.begin() + (trimmed[0] == '+' || trimmed[0] == '-'),
                                                                trimmed.end(), [](char c) { return c >= '0' && c <= '9'; });
        // The size test shuts out a lone sign, for which all_of() sees an empty range and returns
        // true. A minus sign means a huge negative number, so the shortest wait applies.
        if (digitsOnly && trimmed.size() > 1) return trimmed[0] == '-' ? 1 : 86400;
        return kDefault;
    }
    // 0 becomes 1 and 100000 becomes 86400.
    return std::clamp<std::int64_t>(*value, 1, 86400);
}

// The order of the tests matters. A 429 needs no readable body, and known messages come before the
// entitlement id, so a refusal that carries an id is still a refusal. An unknown message counts as
// recorded if a usable id comes with it.
SendOutcome classifyReply(int status, const std::optional<std::string>& retryAfter, const std::string& body) {
    using Kind = SendOutcome::Kind;
    if (status == 429) return {Kind::wait, {}, retryAfterSeconds(retryAfter)};
    if (status < 200 || status > 299) return {Kind::failed, "HTTP " + std::to_string(status), 0};
    // Stays null when parsing throws, so the empty catch is enough: the is_object() test turns it
    // away together with arrays and plain values.
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(body);
    } catch (const nlohmann::json::exception&) {
    }
    if (!json.is_object()) return {Kind::failed, "an answer that could not be read", 0};
    const auto msgIt = json.find("msg");
    const std::string msg = msgIt != json.end() && msgIt->is_string() ? msgIt->get<std::string>() : std::string();
    if (msg == "too many failed requests") return {Kind::wait, {}, retryAfterSeconds(retryAfter)};
    if (msg == "ledgro id already exists") return {Kind::duplicate, {}, 0};
    if (contains({"success", "entitlement saved. unable to release email. Userdata not found",
                  "unable to sum entitlement log", "unable to update entitlement"},
                 msg)) {
        return {Kind::recorded, msg, 0};
    }
    if (contains({"no ledgro id sent", "no account sent", "no location id sent", "no code sent", "invalid number.",
                  "unable to get account", "unable to get location", "no purchased or plucode sent", "unknown plucode",
                  "invalid quantity"},
                 msg)) {
        return {Kind::refused, msg, 0};
    }
    const auto id = json.find("entitlementid");
    // An empty string or 0 is no id. A number beyond the signed range fails the second test by
    // turning negative and is caught by the third.
    if (id != json.end() && ((id->is_string() && !id->get<std::string>().empty()) ||
                             (id->is_number_integer() && id->get<std::int64_t>() > 0) ||
                             (id->is_number_unsigned() && id->get<std::uint64_t>() > 0))) {
        return {Kind::recorded, msg, 0};
    }
    if (!msg.empty()) return {Kind::failed, msg, 0};
    return {Kind::failed, "an answer with no message", 0};
}

// Sends either `plucode` with `quantity` or `purchased`, not both. The sale id goes along, and
// classifyReply() has a kind of its own for the answer that this id already exists.
nlohmann::json requestBody(const EntitlementGrant& grant) {
    nlohmann::json body{{"account", grant.account}, {"locationid", grant.locationId}, {"code", grant.code},
                        {"ledgroid", grant.ledgroId}, {"tag", ""}, {"source", "kiosk"}, {"admin_suppress_ready", 1}};
    if (grant.plu) {
        body["plucode"] = *grant.plu;
        body["quantity"] = grant.quantity;
    } else {
        body["purchased"] = grant.count;
    }
    return body;
}

namespace {

constexpr std::size_t kAnyPrefixLength = 4;
constexpr std::size_t kTillIdLength = 8;

bool isAsciiLowerOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool isAsciiLetterOrDigit(char c) { return isAsciiLowerOrDigit(c) || (c >= 'A' && c <= 'Z'); }

}  // namespace

// The form is a prefix, eight lower-case letters or digits, "_" and exactly 32 characters, with
// white space around the whole ignored. If `prefix` is empty, four ASCII letters or digits of
// either case take its place.
bool isWellFormedTillKey(const std::string& text, const std::string& prefix) {
    const std::string key = unicode::trimWhiteSpace(text);
    std::string_view rest = key;
    if (prefix.empty()) {
        if (rest.size() < kAnyPrefixLength ||
            !std::all_of(rest.begin(), rest.begin() + kAnyPrefixLength, isAsciiLetterOrDigit)) {
            return false;
        }
        rest.remove_prefix(kAnyPrefixLength);
    } else {
        if (!rest.starts_with(prefix)) return false;
        rest.remove_prefix(prefix.size());
    }
    // With "<=" at least one character follows the eight, so reading rest[kTillIdLength] stays in
    // range.
    if (rest.size() <= kTillIdLength ||
        !std::all_of(rest.begin(), rest.begin() + kTillIdLength, isAsciiLowerOrDigit) || rest[kTillIdLength] != '_') {
        return false;
    }
    rest.remove_prefix(kTillIdLength + 1);
    // Counted in graphemes, so characters of several bytes count once; line breaks and invalid
    // UTF-8 are turned away next.
    if (unicode::graphemeCount(rest) != 32) return false;
    return rest.find_first_of("\r\n") == std::string_view::npos && unicode::isValidUtf8(rest);
}

// Shows the prefix and the eight characters after it: a prefix of 3 bytes gives 11 bytes and an
// ellipsis. Checking the form first means the cut falls before the "_" and the 32 characters; a
// malformed key gives empty text, so no part of it is shown.
std::string maskedTillKey(const std::string& text, const std::string& prefix) {
    if (!isWellFormedTillKey(text, prefix)) return {};
    // Cut by length, not at the first "_": a prefix may hold one itself.
    const std::size_t shown = (prefix.empty() ? kAnyPrefixLength : prefix.size()) + kTillIdLength;
    return unicode::trimWhiteSpace(text).substr(0, shown) + "…";
}

}  // namespace mevo::entitlement_rules
