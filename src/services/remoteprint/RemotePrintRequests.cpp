/*
 * Builds the form posts sent to the pickup service. An endpoint supplies the last word of the
 * address, the fields become the encoded body, and makeRequest joins the two with the time limits
 * into a request that the caller sends. The static forms take everything as arguments; the member
 * form fills in the configured base address and the service's own limits.
 */
#include "services/remoteprint/RemotePrintRequests.h"
#include "services/remoteprint/RemotePrintService.h"

#include <random>

#include "platform/Crypto.h"
#include "platform/http/HttpUrl.h"
#include "platform/http/PercentEncoding.h"
#include "state/AppSettings.h"

namespace mevo {

std::string_view pathWord(RemotePrintEndpoint endpoint) {
    switch (endpoint) {
    case RemotePrintEndpoint::authenticate: return "authenticate/";
    case RemotePrintEndpoint::getnextjob: return "getnextjob/";
    case RemotePrintEndpoint::getjob: return "getjob/";
    case RemotePrintEndpoint::confirmjob: return "confirmjob";
    case RemotePrintEndpoint::errorjob: return "errorjob";
    case RemotePrintEndpoint::resetjob: return "resetjob/";
    }
    // Reached only by a value outside the enum; the switch has no default.
    return "";
}

// The map is sorted by key, so the same fields give the same body whatever order they were listed
// in: orderid 42 and locationcode X1 become "locationcode=X1&orderid=42". Keys and values are
// encoded separately, since a raw "&" in a value would start a new field.
std::string RemotePrintService::formEncode(const RemotePrintForm& fields) {
    std::string body;
    for (const auto& [key, value] : fields) {
        if (!body.empty()) body += '&';
        body += http::percentEncode(key) + "=" + http::percentEncode(value);
    }
    return body;
}

std::optional<http::ClientRequest> RemotePrintService::makeRequest(std::string_view baseUrl, RemotePrintEndpoint endpoint,
                                                                  const RemotePrintForm& fields,
                                                                  const RemotePrintTimeouts& timeouts) {
    std::string url = std::string(baseUrl) + "/" + std::string(pathWord(endpoint));
    const auto parsed = http::parseHttpUrl(url);
    // A base address with a query is refused, because the endpoint word would land inside it: a
    // base ending in "?a=1" would give "?a=1/getnextjob/". Callers get no request and must handle
    // that.
    if (!parsed || parsed->query) return std::nullopt;
    http::ClientRequest request;
    request.method = http::Method::POST;
    request.url = std::move(url);
    request.contentType = "application/x-www-form-urlencoded; charset=utf-8";
    request.body = formEncode(fields);
    request.secret = true;
    request.timeout = timeouts.request;
    request.totalTimeout = timeouts.total;
    return request;
}

std::optional<http::ClientRequest> RemotePrintService::makeRequest(RemotePrintEndpoint endpoint,
                                                                  const RemotePrintForm& fields) const {
    // The base address is read for each request, so a changed setting applies from the next call
    // on.
    return makeRequest(settings_->remotePrintBaseURL(), endpoint, fields, timeouts_);
}

// The "email" field carries the job's pickupFlag(), not the customer's address.
std::optional<http::ClientRequest> RemotePrintService::makeConfirmRequest(std::string_view baseUrl, const std::string& code,
                                                                         const RemotePrintJob& job,
                                                                         const RemotePrintTimeouts& timeouts) {
    return makeRequest(baseUrl, RemotePrintEndpoint::confirmjob,
                       {{"email", job.pickupFlag()}, {"locationcode", code}, {"orderid", job.orderId}}, timeouts);
}

// Each call makes its own generator, so threads share no state here. The range keeps the result at
// six digits without leading zeros.
std::string randomFormNumber() {
    const auto seedBytes = randomBytes(sizeof(std::uint64_t));
    std::seed_seq seed(seedBytes.begin(), seedBytes.end());
    std::mt19937 generator(seed);
    return std::to_string(std::uniform_int_distribution<int>(100000, 999999)(generator));
}

}  // namespace mevo
