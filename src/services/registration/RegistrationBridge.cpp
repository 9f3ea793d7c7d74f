/*
 * Asks the registration server over HTTP and turns its replies into lists, packages and
 * verification results. A lookup reads the base address once and passes it down, so its chained
 * requests go to the same server even if the setting changes meanwhile. Reads go through get(),
 * which reduces a bad URL, a failed transfer and an unexpected status to no body. Filtering and
 * proof checks are left to the registrations functions.
 */
#include "services/registration/RegistrationBridge.h"

#include "platform/DateFormat.h"
#include "platform/Log.h"
#include "platform/Unicode.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpUrl.h"
#include "platform/http/PercentEncoding.h"
#include "services/registration/RegistrationList.h"
#include "state/AppSettings.h"

namespace mevo {
namespace {

constexpr int kOk = 200;

std::string registrationPath(std::int64_t id) { return "/api/registrations/" + std::to_string(id); }

}  // namespace

// The worker count comes from options_, since the parameter has been moved from by then. This
// needs options_ to be declared before workers_.
RegistrationBridge::RegistrationBridge(std::shared_ptr<http::HttpClient> client, std::shared_ptr<AppSettings> settings,
                                       RegistrationBridgeOptions options)
    : client_(std::move(client)), settings_(std::move(settings)), options_(std::move(options)),
      workers_(options_.threads) {}

// Running tasks are waited for while the client and the settings they may use still exist.
RegistrationBridge::~RegistrationBridge() { stop(); }

void RegistrationBridge::post(std::string name, std::function<void()> task) { workers_.post(std::move(name), std::move(task)); }

void RegistrationBridge::requestStop() { workers_.requestStop(); }
void RegistrationBridge::stop() { workers_.stop(); }

std::optional<std::string> RegistrationBridge::baseURL() const {
    return registrations::baseURL(settings_->registrationMevoURL());
}

// Has the same form as the first ten characters of the server's stamps, which the list compares as
// text.
std::string RegistrationBridge::todayKey() const { return dayStampFormatter().format(options_.clock->now()); }

std::optional<std::string> RegistrationBridge::get(const std::string& base, const std::string& path) const {
    http::ClientRequest request;
    request.url = base + path;
    // The base was checked alone; this checks the address with its path before anything is sent.
    if (!http::parseHttpUrl(request.url)) return std::nullopt;
    request.timeout = options_.requestTimeout;
    request.replyCap = options_.replyCap;
    try {
        auto reply = client_->send(request);
        // Only 200 counts, so even a 204 is treated as no answer.
        if (reply.status != kOk) return std::nullopt;
        return std::move(reply.body);
    } catch (const http::ClientError& error) {
        // A cancelled transfer gives the same empty result but leaves no error in the log.
        if (!http::isCancellation(error)) logError("REG bridge GET " + path + " failed", error);
        return std::nullopt;
    }
}

std::optional<RegRecord> RegistrationBridge::fetch(const std::string& base, std::int64_t id) const {
    const auto body = get(base, registrationPath(id));
    return body ? readRegistration(*body) : std::nullopt;
}

// Two requests in a row: the registration's order, then the packages of that order's id. The
// second is not sent when the first gives no order. After fetch() this makes three requests, each
// with its own timeout, so at the default 8 s they can add up to about 24 s.
std::vector<PrepurchasedPackage> RegistrationBridge::packagesForRegistration(const std::string& base,
                                                                             std::int64_t id) const {
    const auto orderBody = get(base, registrationPath(id) + "/order");
    const auto order = orderBody ? readOrder(*orderBody) : std::nullopt;
    if (!order) return {};
    const auto linesBody = get(base, "/api/orders/" + std::to_string(order->id) + "/packages");
    const auto lines = linesBody ? readOrderPackages(*linesBody) : std::nullopt;
    return lines ? registrations::prepurchasedPackages(*lines) : std::vector<PrepurchasedPackage>{};
}

// The packages are those of the id asked for, whatever id the server's record carries.
VerifyResult RegistrationBridge::release(const std::string& base, std::int64_t id,
                                         const std::optional<std::string>& code) const {
    // Without a code nothing can be released, so the package requests are skipped. With one, the
    // result is a match even when the package lookup fails; its package list is then empty.
    if (!code || code->empty()) return VerifyResult::notMatched();
    return VerifyResult::match(*code, packagesForRegistration(base, id));
}

std::vector<RegSummary> RegistrationBridge::listRegistrations(std::string_view query) const {
    const auto base = baseURL();
    if (!base) return {};
    const auto body = get(*base, "/api/registrations");
    const auto records = body ? readRegistrationList(*body) : std::nullopt;
    if (!records) return {};
    // The day is taken after the reply has arrived, so a request that runs past midnight is
    // filtered by the new day.
    return registrations::listFor(*records, registrations::ListQuery(query), todayKey());
}

VerifyResult RegistrationBridge::registration(std::int64_t id) const {
    const auto base = baseURL();
    if (!base) return VerifyResult::notMatched();
    const auto record = fetch(*base, id);
    return record ? release(*base, id, record->code) : VerifyResult::notMatched();
}

VerifyResult RegistrationBridge::verify(std::int64_t id, const std::optional<std::string>& last4,
                                        const std::optional<std::string>& email) const {
    const auto base = baseURL();
    if (!base) return VerifyResult::notMatched();
    const auto record = fetch(*base, id);
    // The proof is checked before release(), so a wrong one triggers no package requests. A
    // missing record and a failed proof give the caller the same answer.
    if (!record || !registrations::confirms(*record, last4, email)) return VerifyResult::notMatched();
    return release(*base, id, record->code);
}

void RegistrationBridge::advance(std::int64_t id) const {
    const auto base = baseURL();
    if (!base) return;
    http::ClientRequest request;
    request.method = http::Method::POST;
    request.url = *base + registrationPath(id) + "/advance";
    if (!http::parseHttpUrl(request.url)) return;
    request.body = "{}";
    request.contentType = "application/json";
    request.timeout = options_.requestTimeout;
    request.replyCap = options_.replyCap;
    const auto subject = "REG advance id=" + std::to_string(id);
    try {
        const auto reply = client_->send(request);
        // The caller gets no result, so this line is the only trace of a refused advance.
        if (reply.status != kOk) logError(subject + " returned " + std::to_string(reply.status));
    } catch (const http::ClientError& error) {
        if (!http::isCancellation(error)) logError(subject + " failed", error);
    }
}

std::vector<PrepurchasedPackage> RegistrationBridge::registrationByCode(std::string_view code) const {
    const auto trimmed = unicode::trimHorizontalWhiteSpace(code);
    if (trimmed.empty()) return {};
    const auto base = baseURL();
    if (!base) return {};
    // The code becomes one path segment; encoding keeps a "/" or "?" in it from changing the path.
    const auto body = get(*base, "/api/registrations/code/" + http::percentEncode(trimmed));
    const auto record = body ? readRegistration(*body) : std::nullopt;
    // Only the code was known here, so the id must come from the server's record.
    return record ? packagesForRegistration(*base, record->id) : std::vector<PrepurchasedPackage>{};
}

bool RegistrationBridge::probeStatus() const {
    const auto base = baseURL();
    if (!base) return false;
    http::ClientRequest request;
    request.url = *base + "/api/status";
    if (!http::parseHttpUrl(request.url)) return false;
    request.timeout = options_.probeTimeout;
    request.replyCap = options_.replyCap;
    // Neither a failure nor another status is logged: both simply mean the server is not
    // reachable.
    try {
        return client_->send(request).status == kOk;
    } catch (const http::ClientError&) {
        return false;
    }
}

}  // namespace mevo
