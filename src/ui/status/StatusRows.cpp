/*
 * Turns a snapshot of settings and the live runtime figures into the text of the status page:
 * titled sections of label and value rows, and a shorter plain report. The functions keep no
 * state; the caller gathers both inputs and passes the current time in. sections() fixes the page
 * order and calls one helper per larger section, writing the two simplest inline. Rows that would
 * have nothing to say are mostly left out rather than shown empty.
 */
#include "ui/status/StatusRows.h"

#include <algorithm>

#include "models/HealthTexts.h"
#include "models/RemotePrintCode.h"
#include "platform/Version.h"
#include "services/housekeeping/ByteCountText.h"

namespace mevo::status_page {

namespace {

// Seconds, shown when the settings hold an interval below 1, which includes the snapshot's default
// of 0.
constexpr std::int64_t kDefaultPollInterval = 30;

std::string onOff(bool on) { return on ? "On" : "Off"; }
std::string yesNo(bool yes) { return yes ? "Yes" : "No"; }

// Adds up the prints of all kiosks; an empty map gives 0. The page and the clipboard report both
// use it, so they agree on the same figures.
std::int64_t totalOf(const std::map<std::string, std::int64_t>& counts) {
    std::int64_t total = 0;
    for (const auto& [kiosk, count] : counts) total += count;
    return total;
}

// The uptime row is added only when there is a start time. It is measured against the caller's
// `now` and cut to whole seconds, so 90.7 s counts as 90.
StatusSection server(const StatusSettings& settings, const StatusLive& live, Clock::TimePoint now) {
    StatusSection section{"Server",
                          {{"Status", live.isRunning ? "Running" : "Stopped"},
                           {"Port", std::to_string(settings.serverPort)},
                           {"Bonjour", settings.bonjourServiceName},
                           {"Auto Start", onOff(settings.autoStartOnLaunch)},
                           {"Keep Alive", onOff(settings.keepAlive)},
                           {"Connected Clients", std::to_string(live.connectedClients)}}};
    if (live.startTime) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - *live.startTime);
        section.rows.push_back({"Uptime", health_texts::statusUptime(elapsed)});
    }
    return section;
}

// The third and fourth values of a row are isPath and granted. The fulfillment path leaves both
// false, so it is drawn as ordinary text without an access mark.
StatusSection paths(const StatusSettings& settings) {
    StatusSection section{"Paths",
                          {{"Zema Base", settings.zemaBasePath, true, settings.zemaBaseGranted},
                           {"Images Folder", settings.imagesFolderPath, true, settings.imagesFolderGranted}}};
    if (!settings.onlineFulfillmentPath.empty()) {
        section.rows.push_back({"Fulfillment Path", settings.onlineFulfillmentPath});
    }
    return section;
}

// The total comes first, then one row per kiosk, indented by two spaces to read as its parts.
StatusSection printStats(const StatusLive& live) {
    StatusSection section{"Print Stats", {{"Prints Today", std::to_string(totalOf(live.printCounts))}}};
    // std::map keeps the kiosk ids in byte order: "k10" before "k2".
    for (const auto& [kiosk, count] : live.printCounts) section.rows.push_back({"  " + kiosk, std::to_string(count)});
    // A negative size is raised to 0 before the cast; as an unsigned 64-bit number, -1 would
    // become 18446744073709551615 bytes.
    section.rows.push_back(
        {"Image Cache", byteCountText(static_cast<std::uint64_t>(std::max<std::int64_t>(live.imageCacheSizeBytes, 0)))});
    return section;
}

// "Enabled" is a fixed "Yes" because sections() calls this only while remote printing is on.
StatusSection remotePrints(const StatusSettings& settings, const StatusLive& live) {
    const auto interval =
        settings.remotePrintPollInterval < 1 ? kDefaultPollInterval : settings.remotePrintPollInterval;
    StatusSection section{"Remote Prints", {{"Enabled", "Yes"}, {"Poll Interval", std::to_string(interval) + "s"}}};
    // A code that validates is shown masked under its own label. Otherwise the row takes the
    // location code, passed through redact() together with the code that failed to validate.
    if (RemotePrintCode::validate(settings.remotePrintCode) == RemotePrintCode::Validity::valid) {
        section.rows.push_back({"Station Code", RemotePrintCode::masked(settings.remotePrintCode)});
    } else {
        // Anything written like a station code (one mistyped letter keeps it from validating)
        // stays masked: the row shows location codes only.
        section.rows.push_back(
            {"Location Code", RemotePrintCode::redact(settings.remotePrintLocationCode, settings.remotePrintCode)});
    }
    if (!settings.remotePrintSignedInAccount.empty()) {
        auto who = settings.remotePrintSignedInAccount;
        // The name is only ever added after an account; a name without an account shows no row.
        if (!settings.remotePrintSignedInName.empty()) who += " · " + settings.remotePrintSignedInName;
        section.rows.push_back({"Signed In As", who});
    }
    section.rows.push_back({"Status", std::string(live.remotePrintStatus.rawValue())});
    section.rows.push_back({"Jobs Processed", std::to_string(live.remotePrintJobsProcessed)});
    if (live.remotePrintLastJob) section.rows.push_back({"Last Job", lastJobLine(*live.remotePrintLastJob)});
    return section;
}

// `account` must hold a value, since it is read without a test; callers check it first. A missing
// location leaves the part after the slash empty, as in "A1 / ".
std::string pipeline(const std::optional<std::string>& account, const std::optional<std::string>& location) {
    return *account + " / " + location.value_or("");
}

StatusSection credentials(const StatusSettings& settings) {
    StatusSection section{"Credentials", {}};
    if (settings.credentialSets.empty()) section.rows.push_back({"Status", "None loaded"});
    for (const auto& set : settings.credentialSets) {
        section.rows.push_back({"Set", set.name});
        // Each pipeline has its row only when its account is set, so a set with none of the three
        // shows its name alone.
        if (set.rk7Account) section.rows.push_back({"  RK7", pipeline(set.rk7Account, set.rk7Location)});
        if (set.rk72Account) section.rows.push_back({"  RK7-2", pipeline(set.rk72Account, set.rk72Location)});
        if (set.rk73Account) section.rows.push_back({"  RK7-3", pipeline(set.rk73Account, set.rk73Location)});
    }
    return section;
}

StatusSection receiptPrinter(const StatusSettings& settings) {
    StatusSection section{"Receipt Printer", {{"Enabled", yesNo(settings.receiptPrinterEnabled)}}};
    if (settings.receiptPrinterEnabled) {
        // An empty name means no particular printer was chosen, and the row says "System Default"
        // instead of staying blank.
        section.rows.push_back(
            {"Printer", settings.receiptPrinterName.empty() ? "System Default" : settings.receiptPrinterName});
    }
    return section;
}

}  // namespace

// The order here is the order on the page. The remote prints section goes between the print stats
// and the credentials, or is skipped.
std::vector<StatusSection> sections(const StatusSettings& settings, const StatusLive& live, Clock::TimePoint now) {
    std::vector<StatusSection> page{
        {"Application", {{"Version", kVersion}}},
        server(settings, live, now),
        paths(settings),
        {"Account",
         {{"Event Code", settings.eventCode},
          {"Photographer", settings.photographer},
          {"Location ID", settings.locationId},
          {"Location Name", settings.locationName},
          {"Zema Version", settings.zemaVersion}}},
        printStats(live),
    };
    if (settings.remotePrintEnabled) page.push_back(remotePrints(settings, live));
    page.push_back(credentials(settings));
    page.push_back(receiptPrinter(settings));
    return page;
}

// Starting from a std::string makes each + join text; two bare literals could not be added.
std::string reportText(const StatusSettings& settings, const StatusLive& live) {
    return std::string("Zema Kiosk Mevo — Status\n") + "Version: " + kVersion + "\n" +
           "Server: " + (live.isRunning ? "Running" : "Stopped") + " on port " + std::to_string(settings.serverPort) +
           "\n" + "Zema: " + settings.zemaBasePath + "\n" + "Images: " + settings.imagesFolderPath + "\n" +
           "Prints today: " + std::to_string(totalOf(live.printCounts));
}

// The account and location part is optional and brings its own separator, so leaving it out never
// doubles the dot.
std::string lastJobLine(const RemotePrintJobSummary& job) {
    std::string line = "Order " + job.orderId + " · " + job.routeLabels();
    if (const auto accountLocation = job.accountLocationLine()) line += " · " + *accountLocation;
    return line + " · " + std::string(job.outcome.word());
}

}  // namespace mevo::status_page
