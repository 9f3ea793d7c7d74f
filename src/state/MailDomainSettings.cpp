/*
 * Keeps the settings behind the mail domain quick keys and gathers them into one DomainConfig.
 * Lists and counts are stored as JSON text, and their readers turn missing or unreadable text into
 * an empty value, which leaves the region's built-in list in charge. Most single setters wrap the
 * matching Batch setter in writeOne, so a key is written the same way alone or in a batch. Hit
 * counts go their own way: uses are added inside an atomic store update, and dynamicDomainOrder
 * later sorts by them.
 */
#include "state/AppSettings.h"

#include <algorithm>
#include <limits>

#include "platform/Log.h"
#include "state/MailDomainLists.h"
#include "state/SettingsRules.h"

namespace mevo {
namespace {

constexpr const char* kRegionKey = settings_catalogue::domainRegion.key;
constexpr const char* kModeKey = settings_catalogue::domainOrderMode.key;
constexpr const char* kColumnsKey = settings_catalogue::domainColumns.key;
constexpr const char* kStaticOrderKey = "domainStaticOrder";
constexpr const char* kCustomDomainsKey = "domainCustomDomains";
constexpr const char* kHitCountsKey = "domainHitCounts";

// A list of texts, or empty when the stored JSON text is anything else (one element of
// another kind included).
std::vector<std::string> textList(const std::optional<nlohmann::json>& document) {
    if (!document) return {};
    try {
        return wire::read<std::vector<std::string>>(*document);
    } catch (const wire::ReadError&) {
        return {};
    }
}

// Takes the raw stored value, not a parsed document, so the getter and the update in
// recordDomainUse can share it. A ReadError drops the whole map, not one entry, and every domain
// then counts from 0 again.
std::map<std::string, std::int64_t> hitCounts(const std::optional<nlohmann::json>& stored) {
    const auto document = settings_rules::jsonText(stored);
    if (!document) return {};
    try {
        return wire::read<std::map<std::string, std::int64_t>>(*document);
    } catch (const wire::ReadError&) {
        return {};
    }
}

// Starting from object() makes an empty map come out as {} and not as null.
nlohmann::json countsJson(const std::map<std::string, std::int64_t>& counts) {
    auto out = nlohmann::json::object();
    for (const auto& [domain, count] : counts) out[domain] = count;
    return out;
}

}  // namespace

AppSettings::Batch& AppSettings::Batch::setDomainStaticOrder(const std::vector<std::string>& domains) {
    return putJsonText(kStaticOrderKey, domains);
}
AppSettings::Batch& AppSettings::Batch::setDomainCustomDomains(const std::vector<std::string>& domains) {
    return putJsonText(kCustomDomainsKey, domains);
}

std::vector<std::string> AppSettings::domainStaticOrder() const { return textList(jsonText(kStaticOrderKey)); }
std::optional<std::string> AppSettings::setDomainStaticOrder(const std::vector<std::string>& domains) {
    return writeOne(Batch().setDomainStaticOrder(domains));
}

std::vector<std::string> AppSettings::domainCustomDomains() const { return textList(jsonText(kCustomDomainsKey)); }
std::optional<std::string> AppSettings::setDomainCustomDomains(const std::vector<std::string>& domains) {
    return writeOne(Batch().setDomainCustomDomains(domains));
}

std::map<std::string, std::int64_t> AppSettings::domainHitCounts() const { return hitCounts(store_->get(kHitCountsKey)); }
std::optional<std::string> AppSettings::setDomainHitCounts(const std::map<std::string, std::int64_t>& counts) {
    return setJsonText(kHitCountsKey, countsJson(counts));
}

// Counts a use only for a domain on the current region's built-in list, so with region "us" a
// report of "@sky.com" changes nothing. Counts gathered under another region stay in the map
// untouched.
void AppSettings::recordDomainUse(const std::string& domain) {
    const auto& list = mailDomainList(text(kRegionKey, "us"));
    if (std::find(list.begin(), list.end(), domain) == list.end()) return;  // custom or other region
    // One atomic update: kiosks reporting at once must not lose one another's uses.
    const auto failure = store_->update(kHitCountsKey, [&](std::optional<nlohmann::json> current) {
        // Reads the value handed in by the update, not domainHitCounts(), which would be a
        // separate read that another report could overtake.
        auto counts = hitCounts(current);
        // A domain without a count is inserted at 0, so its first use gives 1.
        auto& count = counts[domain];
        // A full counter stays at the maximum, since signed overflow is undefined.
        if (count < std::numeric_limits<std::int64_t>::max()) ++count;
        return std::optional<nlohmann::json>(countsJson(counts).dump());
    });
    // The caller gets no result, so the log is the one trace of a lost use.
    if (failure) logError("SETTINGS could not record a mail domain use", *failure);
}

std::vector<std::string> AppSettings::dynamicDomainOrder() const {
    // This must be a copy: the function returns a reference to the shared constant list, and the
    // sort below reorders in place.
    auto ordered = mailDomainList(text(kRegionKey, "us"));
    const auto counts = domainHitCounts();
    const auto countOf = [&](const std::string& domain) {
        const auto it = counts.find(domain);
        return it == counts.end() ? std::int64_t{0} : it->second;
    };
    // Stability keeps ties, including all unused domains, in their default order. In "us" with
    // "@aol.com" at 5 and "@gmail.com" at 3, the result starts "@aol.com", "@gmail.com",
    // "@yahoo.com", "@outlook.com".
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&](const std::string& a, const std::string& b) { return countOf(a) > countOf(b); });
    return ordered;
}

std::string AppSettings::domainOrderMode() const { return text(kModeKey, settings_catalogue::domainOrderMode.fallback); }
std::string AppSettings::domainRegion() const { return text(kRegionKey, settings_catalogue::domainRegion.fallback); }

AppSettings::Batch& AppSettings::Batch::setDomainOrderMode(const std::string& mode) {
    return set(settings_catalogue::domainOrderMode, mode);
}
AppSettings::Batch& AppSettings::Batch::setDomainColumns(std::int64_t columns) { return put(kColumnsKey, columns); }
AppSettings::Batch& AppSettings::Batch::setDomainRegion(const std::string& region) {
    return set(settings_catalogue::domainRegion, region);
}
std::optional<std::string> AppSettings::setDomainOrderMode(const std::string& mode) {
    return writeOne(Batch().setDomainOrderMode(mode));
}
std::optional<std::string> AppSettings::setDomainColumns(std::int64_t columns) {
    return writeOne(Batch().setDomainColumns(columns));
}
std::optional<std::string> AppSettings::setDomainRegion(const std::string& region) {
    return writeOne(Batch().setDomainRegion(region));
}
// The integer rule without a presence test: absent reads as 0, which means two.
std::int64_t AppSettings::domainColumns() const { return integerPresence(kColumnsKey, 0) == 1 ? 1 : 2; }

DomainConfig AppSettings::domainConfig() const {
    DomainConfig config;
    config.region = domainRegion();
    config.mode = domainOrderMode();
    const auto staticOrder = domainStaticOrder();
    // The stored order applies only when the mode is exactly "static" and the order holds
    // something. Any other case takes the region's built-in list, so the config always has domains
    // to show.
    config.domains = config.mode == "static" && !staticOrder.empty() ? staticOrder : mailDomainList(config.region);
    config.columns = domainColumns();
    config.customDomains = domainCustomDomains();
    return config;
}

}  // namespace mevo
