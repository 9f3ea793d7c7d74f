#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/RegistrationRecords.h"
#include "models/RegistrationServerRecords.h"

// The pure rules of registration lookup: where the server is, which registrations a kiosk
// sees and under what name, when a guest counts as confirmed, which order lines a kiosk is
// offered. No network and no settings here.
namespace mevo::registrations {

// The server's address as the operator typed it, made absolute: blanks (tabs and Unicode
// space separators) trimmed, "http://" put in front unless it names http or https already
// (any case), one trailing "/" removed. None when nothing is left or it is no http(s) address.
std::optional<std::string> baseURL(std::string_view setting);

// What the kiosk typed: trimmed and lower-cased, and its number characters in order.
struct ListQuery {
    std::string text;
    std::string digits;

    explicit ListQuery(std::string_view typed);
    bool empty() const { return text.empty(); }
};

// Whether a registration belongs in the kiosk's list on the day `dayKey` ("yyyy-MM-dd").
bool isListed(const RegRecord& record, const ListQuery& query, std::string_view dayKey);

// The registration as the kiosk shows it: its names, or "Guest #<id>" without one.
RegSummary summary(const RegRecord& record);

// The kiosk's list from the server's: listed ones, summarised, by name in the current
// locale, letter case aside; equal names keep the server's order.
std::vector<RegSummary> listFor(const std::vector<RegRecord>& records, const ListQuery& query, std::string_view dayKey);

// Whether the guest proved the registration: the last four number characters of its phone,
// or else its e-mail address.
bool confirms(const RegRecord& record, const std::optional<std::string>& last4, const std::optional<std::string>& email);

// The order lines a kiosk is offered, in the server's order: no saving lines, and till lines
// only when they are extra packages.
std::vector<PrepurchasedPackage> prepurchasedPackages(const std::vector<OrderPackageRecord>& lines);

}  // namespace mevo::registrations
