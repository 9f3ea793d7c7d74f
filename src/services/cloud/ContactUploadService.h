#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "models/ContactRecords.h"
#include "platform/Clock.h"
#include "services/cloud/PassRunner.h"
#include "services/credentials/StoredCredentials.h"

namespace mevo {

class AppSettings;
class DatabaseService;
namespace http {
class CancelToken;
class HttpClient;
}  // namespace http

// Moves the contacts guests leave at checkout to the gallery service, which then mails or
// texts them the download link. One pass at a time on a thread of its own: overlapping
// passes would send a guest the link twice.
class ContactUploadService {
public:
    // A gallery reply that is not an acceptance; what() is the text stored with the contact.
    class UploadError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    ContactUploadService(std::shared_ptr<AppSettings> settings, std::shared_ptr<DatabaseService> database,
                         std::shared_ptr<http::HttpClient> client, std::shared_ptr<const Clock> clock = systemClock());
    ~ContactUploadService();  // stop()
    ContactUploadService(const ContactUploadService&) = delete;
    ContactUploadService& operator=(const ContactUploadService&) = delete;

    // Starts a pass over up to 25 pending contacts and returns at once; during a pass it
    // makes one more pass follow. The only entry point for POST /contacts and the timed loop.
    void uploadPending();
    // Waits until no pass runs or is asked for.
    void waitIdle();
    // At shutdown: no pass starts, a running one ends at its next contact and its request in
    // flight is cancelled; the contact it cut short keeps its attempts and place. Never waits.
    void requestStop();
    void stop();  // requestStop(), then waits for the pass to end

    // One contact, blocking: true when it was marked uploaded; every failure is recorded
    // with the contact. Called by the pass.
    bool upload(const ContactRecord& contact);

    static constexpr int kPassLimit = 25;

private:
    void pass();
    // Throws http::ClientError or UploadError; returns only when the reply is an acceptance.
    void postDocument(const std::string& document, const std::string& url, const std::optional<std::string>& redact);
    bool fail(const ContactRecord& contact, const std::string& failure, bool log);

    const std::shared_ptr<AppSettings> settings_;
    const std::shared_ptr<DatabaseService> database_;
    const std::shared_ptr<http::HttpClient> client_;
    const std::shared_ptr<const Clock> clock_;
    mutable StoredListReports listReports_;
    const std::shared_ptr<http::CancelToken> stopToken_;
    PassRunner runner_;
};

}  // namespace mevo
