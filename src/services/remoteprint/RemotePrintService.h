#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "models/RemotePrintAuthResult.h"
#include "models/RemotePrintJob.h"
#include "platform/http/ClientRequest.h"
#include "services/remoteprint/RemotePrintLog.h"
#include "services/remoteprint/RemotePrintRequests.h"

namespace mevo {

class AppSettings;
class AppState;
class MainLoop;
namespace http {
class CancelToken;
class HttpClient;
}  // namespace http

// The venue side of the online pickup service: web orders are asked for, read, confirmed,
// reported as failed, re-queued and fetched here. Protocol calls keep no state, block and run
// on the caller's thread (never the main loop); several may be in flight at once over the
// process's one HTTP client. The application state is written only through the main loop.
class RemotePrintService {
public:
    RemotePrintService(std::shared_ptr<http::HttpClient> client, std::shared_ptr<AppState> appState, MainLoop& mainLoop,
                       std::shared_ptr<const AppSettings> settings, RemotePrintTimeouts timeouts = RemotePrintTimeouts());
    ~RemotePrintService();
    RemotePrintService(const RemotePrintService&) = delete;
    RemotePrintService& operator=(const RemotePrintService&) = delete;

    // The poll loop's lifecycle. `start` makes a fresh cancel token for the loop's own
    // requests (nothing while one runs); `stop` fires only that token, so polls that other
    // callers started run on. Either may be called any number of times.
    void start();
    void stop();
    // The running loop's token; null while stopped.
    std::shared_ptr<http::CancelToken> loopToken() const;

    // The configured code as it goes on the wire: a valid station code in stored form, any
    // other code exactly as read; "" when none is configured.
    std::string codeToSend() const;
    static std::string codeToSend(std::string_view code);

    // Asks for the next order. None when no request can be built from the base address;
    // throws http::ClientError when the call fails (a fired `cancel` included).
    std::optional<http::ClientReply> requestNextJob(const std::string& code,
                                                    const std::shared_ptr<http::CancelToken>& cancel) const;

    // Confirms an order; any status counts (other than 200 adds an error line). Nothing is
    // sent when no request can be built. Throws http::ClientError.
    void confirmJob(const RemotePrintJob& job, const std::string& code) const;
    // Tells the pickup service an order failed; never throws.
    void reportJobError(const std::string& orderId, const std::string& code, const std::string& message) const;
    // Asks the pickup service to offer the order again: true only on 200. False without a
    // code or a buildable request. Throws http::ClientError.
    bool resetJob(const std::string& orderId, const std::shared_ptr<http::CancelToken>& cancel = nullptr) const;
    // One order's document, byte for byte, when answered 200; else none. Throws
    // http::ClientError.
    std::optional<std::string> fetchJob(const std::string& orderId) const;

    // Checks a typed code against the pickup service at `baseUrl`. Blocks: callers run it off
    // the main loop. Never throws.
    static RemotePrintAuthResult checkAccount(http::HttpClient& client, std::string_view code, std::string_view baseUrl,
                                              const RemotePrintTimeouts& timeouts = RemotePrintTimeouts());

    // Requests to the configured base address (see RemotePrintRequests.h).
    std::optional<http::ClientRequest> makeRequest(RemotePrintEndpoint endpoint, const RemotePrintForm& fields) const;
    static std::optional<http::ClientRequest> makeRequest(std::string_view baseUrl, RemotePrintEndpoint endpoint,
                                                          const RemotePrintForm& fields,
                                                          const RemotePrintTimeouts& timeouts);
    static std::optional<http::ClientRequest> makeConfirmRequest(std::string_view baseUrl, const std::string& code,
                                                                 const RemotePrintJob& job,
                                                                 const RemotePrintTimeouts& timeouts);
    static std::string formEncode(const RemotePrintForm& fields);

    // Reads an order document. Throws XMLReadError with the parser's text for bytes that are
    // not UTF-8 or not XML, RemotePrintError (invalidXML) without a root element. No DTD is
    // read and no entity beyond the five built-in ones is expanded.
    static RemotePrintJob parseJob(std::string_view text);
    // An address element as lines, or its own trimmed text when it has no child elements.
    static std::string formatAddress(const pugi::xml_node& element);
    static std::optional<std::string> customerName(const pugi::xml_node& order);

    http::HttpClient& client() const { return *client_; }
    const std::shared_ptr<AppState>& appState() const { return appState_; }
    MainLoop& mainLoop() const { return mainLoop_; }
    const AppSettings& settings() const { return *settings_; }
    const RemotePrintLog& log() const { return log_; }
    const RemotePrintTimeouts& timeouts() const { return timeouts_; }

private:
    const std::shared_ptr<http::HttpClient> client_;
    const std::shared_ptr<AppState> appState_;
    MainLoop& mainLoop_;
    const std::shared_ptr<const AppSettings> settings_;
    const RemotePrintLog log_;
    const RemotePrintTimeouts timeouts_;

    mutable std::mutex mutex_;
    std::shared_ptr<http::CancelToken> loopToken_;
};

}  // namespace mevo
