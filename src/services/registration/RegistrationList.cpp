/*
 * Holds the rules for registrations as plain functions on records, with no network or settings
 * access. They normalise the server address, choose, name and sort the registrations to list,
 * check a guest's proof and pick the prepurchased packages. ListQuery prepares the typed text
 * once, and listFor() then applies it to each record through isListed() and summary().
 */
#include "services/registration/RegistrationList.h"

#include <algorithm>

#include "platform/LocaleCollator.h"
#include "platform/Unicode.h"
#include "platform/http/HttpUrl.h"

namespace mevo::registrations {
namespace {

constexpr std::string_view kHttp = "http://";
constexpr std::string_view kHttps = "https://";
constexpr std::size_t kDayKeyLength = 10;

// Folds only ASCII capitals, and only in the text, so the prefix must be given in lower case.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? char(b - 'A' + 'a') : b); });
}

// Drops separators and letters: "555-01 23" becomes "5550123". Digits of other scripts are kept as
// they are, not converted to ASCII.
std::u32string numberCharacters(std::string_view text) {
    std::u32string out;
    for (const char32_t c : unicode::toCodePoints(text)) {
        if (unicode::numericType(c) != unicode::NumericType::none) out.push_back(c);
    }
    return out;
}

// The names that are present, joined by one space (not trimmed).
std::string joinedName(const RegRecord& record) {
    if (record.firstName && record.lastName) return *record.firstName + " " + *record.lastName;
    return record.firstName.value_or(record.lastName.value_or(""));
}

// Compares text without any time zone conversion: "2024-05-01T23:30:00Z" belongs to "2024-05-01".
// A missing or shorter stamp belongs to no day.
bool isOfDay(const std::optional<std::string>& stamp, std::string_view dayKey) {
    return stamp && stamp->size() >= kDayKeyLength && std::string_view(*stamp).substr(0, kDayKeyLength) == dayKey;
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool isSearchableStatus(const std::string& status) {
    return status == "photographed" || status == "previewing" || status == "checkout" || status == "complete";
}

}  // namespace

std::optional<std::string> baseURL(std::string_view setting) {
    auto text = unicode::trimHorizontalWhiteSpace(setting);
    if (text.empty()) return std::nullopt;
    if (startsWithIgnoringCase(text, kHttp)) {
        text.replace(0, kHttp.size(), kHttp);
    } else if (startsWithIgnoringCase(text, kHttps)) {
        text.replace(0, kHttps.size(), kHttps);
    } else {
        text.insert(0, kHttp);
    }
    if (text.back() == '/') text.pop_back();
    // The text as typed, not the parser's normal form: paths follow it directly, so a base
    // that ended in two slashes keeps one.
    if (!http::parseHttpUrl(text)) return std::nullopt;
    return text;
}

ListQuery::ListQuery(std::string_view typed) : text(unicode::toLower(unicode::trimHorizontalWhiteSpace(typed))) {
    digits = unicode::fromCodePoints(numberCharacters(text));
}

bool isListed(const RegRecord& record, const ListQuery& query, std::string_view dayKey) {
    if (!record.code || record.code->empty()) return false;
    const auto status = record.status.value_or("");
    // With nothing typed only "previewing" is listed; a search also reaches the other three
    // statuses, so a "complete" guest appears only when searched for.
    if (query.empty() ? status != "previewing" : !isSearchableStatus(status)) return false;
    if (!isOfDay(record.updatedAt, dayKey) && !isOfDay(record.reservationTime, dayKey) &&
        !isOfDay(record.createdAt, dayKey)) {
        return false;
    }
    if (query.empty()) return true;
    // The search runs over the joined name, so "ann lee" matches across first and last name.
    if (contains(unicode::toLower(joinedName(record)), query.text)) return true;
    if (contains(unicode::toLower(record.email.value_or("")), query.text)) return true;
    if (contains(unicode::toLower(*record.code), query.text)) return true;
    // Whole code points on both sides, so a byte-wise search cannot match half a character.
    return !query.digits.empty() &&
           contains(unicode::fromCodePoints(numberCharacters(record.phone.value_or(""))), query.digits);
}

RegSummary summary(const RegRecord& record) {
    auto name = unicode::trimHorizontalWhiteSpace(joinedName(record));
    if (name.empty()) name = "Guest #" + std::to_string(record.id);
    return {record.id, std::move(name), record.reservationTime};
}

std::vector<RegSummary> listFor(const std::vector<RegRecord>& records, const ListQuery& query, std::string_view dayKey) {
    std::vector<RegSummary> out;
    for (const auto& record : records) {
        if (isListed(record, query, dayKey)) out.push_back(summary(record));
    }
    const LocaleCollator collator;
    // Guests with equal names keep the order of the server's list.
    std::stable_sort(out.begin(), out.end(),
                     [&](const RegSummary& a, const RegSummary& b) { return collator.less(a.name, b.name); });
    return out;
}

// Either proof is enough, and a failed phone check still leaves the email to be tried.
bool confirms(const RegRecord& record, const std::optional<std::string>& last4, const std::optional<std::string>& email) {
    if (last4) {
        const auto typed = numberCharacters(*last4);
        const auto phone = numberCharacters(record.phone.value_or(""));
        // Exactly four digits must be typed, though separators do not count: "01-23" confirms a
        // phone ending in 0123. A phone with fewer than four digits confirms nobody.
        if (typed.size() == 4 && phone.size() >= 4 && phone.compare(phone.size() - 4, 4, typed) == 0) return true;
    }
    if (!email) return false;
    const auto typed = unicode::toLower(unicode::trimHorizontalWhiteSpace(*email));
    // A missing email reads as empty, so a blank entry must be refused or it would match such a
    // record.
    return !typed.empty() && unicode::toLower(record.email.value_or("")) == typed;
}

std::vector<PrepurchasedPackage> prepurchasedPackages(const std::vector<OrderPackageRecord>& lines) {
    std::vector<PrepurchasedPackage> out;
    for (const auto& line : lines) {
        if (line.savingSource) continue;
        // A missing flag counts as false, so the line is kept. A flagged line is kept only if it
        // has an extraPackageSource.
        if (line.isPosLine.value_or(false) && !line.extraPackageSource) continue;
        out.push_back({line.title, line.code.value_or(""), line.price, line.isAddon});
    }
    return out;
}

}  // namespace mevo::registrations
