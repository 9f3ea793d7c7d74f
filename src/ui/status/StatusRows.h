#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "models/RemotePrintJobSummary.h"
#include "models/RemotePrintStatus.h"
#include "platform/Clock.h"
#include "services/credentials/CredentialSet.h"

namespace mevo {

// What the status page reads from settings, secrets, folder grants and the credential
// manager: gathered off the UI thread each time the page redraws.
struct StatusSettings {
    std::int64_t serverPort = 8484;
    std::string bonjourServiceName;
    bool autoStartOnLaunch = true;
    bool keepAlive = true;
    std::string zemaBasePath;
    bool zemaBaseGranted = false;
    std::string imagesFolderPath;
    bool imagesFolderGranted = false;
    std::string onlineFulfillmentPath;
    std::string eventCode;
    std::string photographer;
    std::string locationId;
    std::string locationName;
    std::string zemaVersion;
    bool remotePrintEnabled = false;
    std::int64_t remotePrintPollInterval = 0;
    // The settings text, else the secret store's station code.
    std::string remotePrintCode;
    // The settings text alone.
    std::string remotePrintLocationCode;
    std::string remotePrintSignedInAccount;
    std::string remotePrintSignedInName;
    std::vector<CredentialSet> credentialSets;
    bool receiptPrinterEnabled = false;
    std::string receiptPrinterName;
};

// The observed runtime figures the page shows.
struct StatusLive {
    bool isRunning = false;
    int connectedClients = 0;
    std::optional<Clock::TimePoint> startTime;
    std::map<std::string, std::int64_t> printCounts;  // today's
    std::int64_t imageCacheSizeBytes = 0;
    RemotePrintStatus remotePrintStatus;
    std::int64_t remotePrintJobsProcessed = 0;
    std::optional<RemotePrintJobSummary> remotePrintLastJob;
};

struct StatusRow {
    std::string label;
    std::string value;
    // A folder: one line cut in the middle, with a mark for whether access was granted.
    bool isPath = false;
    bool granted = false;
};

struct StatusSection {
    std::string title;
    std::vector<StatusRow> rows;
};

namespace status_page {

// The page's sections in order; the remote prints section only while remote printing is on.
std::vector<StatusSection> sections(const StatusSettings& settings, const StatusLive& live, Clock::TimePoint now);
// The six-line report "Copy to Clipboard" puts on the clipboard, without a final line feed.
std::string reportText(const StatusSettings& settings, const StatusLive& live);
// "Order 1234 · Pickup · Printed", with the account and location between when there are any.
std::string lastJobLine(const RemotePrintJobSummary& job);

}  // namespace status_page
}  // namespace mevo
