/*
 * Lists printers, finds a printer's default paper size and submits files through libcups, with a
 * new connection to the scheduler for each call. The two queries treat an unreachable scheduler as
 * nothing found, while submitting throws PrintError with the reason. Small owner types release
 * what libcups allocates, also when an exception passes. libcups keeps its last error per thread,
 * so a reason has to be read before another libcups call replaces it.
 */
#include "platform/print/CupsPrintSystem.h"

#include <cups/cups.h>
#include <cups/pwg.h>

#include <cstring>
#include <memory>

namespace mevo {
namespace {

// Every wait on the scheduler is bounded: the connection, then each request's progress.
constexpr int kConnectTimeoutMilliseconds = 10000;
constexpr double kRequestTimeoutSeconds = 30.0;

struct HttpClose {
    void operator()(http_t* http) const { httpClose(http); }
};
using Connection = std::unique_ptr<http_t, HttpClose>;

struct DestFree {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using Dest = std::unique_ptr<cups_dest_t, DestFree>;

class DestList {
public:
    explicit DestList(http_t* http) : count_(cupsGetDests2(http, &dests_)) {}
    ~DestList() { cupsFreeDests(count_, dests_); }
    DestList(const DestList&) = delete;
    DestList& operator=(const DestList&) = delete;
    const cups_dest_t* begin() const { return dests_; }
    const cups_dest_t* end() const { return dests_ + count_; }

private:
    // Must be declared before count_: members are initialised in this order, and the call that
    // sets count_ also fills this pointer. Swapped, the pointer would be reset to null afterwards.
    cups_dest_t* dests_ = nullptr;
    int count_ = 0;
};

class OptionList {
public:
    explicit OptionList(const PrintSystem::Options& options) {
        // cupsAddOption may move the array and returns the new count, so both are updated on each
        // round. A name that is already present has its value replaced.
        for (const auto& [name, value] : options) count_ = cupsAddOption(name.c_str(), value.c_str(), count_, &options_);
    }
    ~OptionList() { cupsFreeOptions(count_, options_); }
    OptionList(const OptionList&) = delete;
    OptionList& operator=(const OptionList&) = delete;
    int count() const { return count_; }
    cups_option_t* options() const { return options_; }

private:
    cups_option_t* options_ = nullptr;
    int count_ = 0;
};

// Connects at once (bounded), so a scheduler that cannot be reached says why. The address
// is also made libcups' server for this thread (its settings are per thread): libcups takes
// a connection to any other address for a direct one to a printer and then looks for a
// device address, which a scheduler's printer does not carry.
Connection connect(const std::optional<std::string>& server) {
    // Null brings back libcups' default server, so an address set by an earlier call on this
    // thread does not linger.
    cupsSetServer(server ? server->c_str() : nullptr);
    // The timeout of 0 means "do not connect yet": this only looks up the host, which is why null
    // is reported as an unknown host. The connection is made by httpReconnect2 with its own limit.
    Connection http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 0, nullptr));
    if (!http) throw PrintError("Unable to reach the print system: unknown host");
    if (httpReconnect2(http.get(), kConnectTimeoutMilliseconds, nullptr) != 0) {
        const int reason = httpError(http.get());
        throw PrintError(std::string("Unable to reach the print system") + (reason ? ": " + std::string(std::strerror(reason)) : ""));
    }
    // With no callback to ask for more time, a request that stalls this long fails.
    httpSetTimeout(http.get(), kRequestTimeoutSeconds, nullptr, nullptr);
    return http;
}

// libcups may hold a text for a success too, so it is used only when the status lies above the
// last success code.
std::string lastError(const char* fallback) {
    const char* text = cupsLastErrorString();
    return text && *text && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE ? text : fallback;
}

// No default printer is "none exists"; an unreachable scheduler keeps its own reason.
std::string noDefaultError() {
    return cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND ? "No printer available" : lastError("No printer available");
}

// An empty name becomes null, which asks libcups for the default printer.
Dest namedDest(http_t* http, const std::string& printer) {
    return Dest(cupsGetNamedDest(http, printer.empty() ? nullptr : printer.c_str(), nullptr));
}

// Tries the standard PWG name first, then the older names, then the PPD ones. libcups measures in
// hundredths of a millimetre, the result is in points: A4 is 21000 by 29700, so 21000 * 72 / 2540
// gives about 595.3 and 29700 about 841.9.
std::optional<MediaSize> mediaSize(const char* name) {
    if (!name || !*name) return std::nullopt;
    const pwg_media_t* media = pwgMediaForPWG(name);
    if (!media) media = pwgMediaForLegacy(name);
    if (!media) media = pwgMediaForPPD(name);
    if (!media || media->width <= 0 || media->length <= 0) return std::nullopt;
    constexpr double kPointsPerHundredthMillimetre = 72.0 / 2540.0;
    return MediaSize{media->width * kPointsPerHundredthMillimetre, media->length * kPointsPerHundredthMillimetre};
}

}  // namespace

CupsPrintSystem::CupsPrintSystem(std::optional<std::string> server) : server_(std::move(server)) {}

std::vector<std::string> CupsPrintSystem::printerNames() const {
    std::vector<std::string> names;
    try {
        const auto http = connect(server_);
        for (const auto& dest : DestList(http.get())) {
            // An instance is a saved set of options for a printer, so listing it would repeat the
            // printer's name.
            if (!dest.instance) names.emplace_back(dest.name);
        }
    } catch (const PrintError&) {
        // Unreachable: no printers to offer.
    }
    return names;
}

std::optional<MediaSize> CupsPrintSystem::defaultMedia(const std::string& printer) const {
    try {
        const auto http = connect(server_);
        const auto dest = namedDest(http.get(), printer);
        if (!dest) return std::nullopt;
        // A printer without a "media" option gives null here, which mediaSize() turns into no
        // size.
        return mediaSize(cupsGetOption("media", dest->num_options, dest->options));
    } catch (const PrintError&) {
        return std::nullopt;
    }
}

int CupsPrintSystem::submitFile(const std::string& printer, const std::filesystem::path& file,
                                const std::string& title, const Options& options) const {
    const auto http = connect(server_);
    std::string name = printer;
    if (name.empty()) {
        const auto dest = namedDest(http.get(), "");
        if (!dest) throw PrintError(noDefaultError());
        // Copied, because the destination is freed at the end of this block.
        name = dest->name;
    }
    const OptionList list(options);
    const int job = cupsPrintFile2(http.get(), name.c_str(), file.c_str(), title.c_str(), list.count(), list.options());
    // libcups reports failure as job 0.
    if (job == 0) throw PrintError(lastError("The print system did not take the job"));
    return job;
}

}  // namespace mevo
