/*
 * Takes pending contacts from the database, sends each to the gallery service in up to three
 * multipart POSTs, and marks it uploaded or records why it failed. uploadPending() only asks the
 * runner, whose passes call upload() for one contact after another, which calls postDocument() for
 * each document. Credentials and addresses are checked before a contact's first request. Stopping
 * uses two signals: the runner's flag, read between contacts, and a cancel token shared by the
 * requests.
 */
#include "services/cloud/ContactUploadService.h"

#include <algorithm>
#include <utility>

#include "platform/Crypto.h"
#include "platform/Log.h"
#include "platform/Unicode.h"
#include "platform/http/CancelToken.h"
#include "platform/http/ClientError.h"
#include "platform/http/HttpClient.h"
#include "platform/http/MultipartBody.h"
#include "services/cloud/CloudEndpoint.h"
#include "services/cloud/ContactDocuments.h"
#include "services/credentials/GalleryConnectionTest.h"
#include "services/credentials/StoredCredentials.h"
#include "services/database/DatabaseService.h"
#include "state/AppSettings.h"
#include "state/SecretStore.h"

namespace mevo {
namespace {

constexpr std::size_t kExcerptLength = 200;
constexpr std::size_t kReplyCap = 1024 * 1024;

// The gallery service has been seen to echo the request; the key password must not reach
// the log or the stored failure text through it.
std::string redacted(std::string body, const std::optional<std::string>& secret) {
    // An empty secret would be found at every position, and the loop below would never end.
    if (!secret || secret->empty()) return body;
    for (auto at = body.find(*secret); at != std::string::npos; at = body.find(*secret, at)) {
        body.replace(at, secret->size(), "[redacted]");
        // Goes on behind the marker, so the text just written is not searched again.
        at += std::string_view("[redacted]").size();
    }
    return body;
}

// Line feeds become blanks to keep a reply on one log line, and cutting by graphemes splits no
// character.
std::string logExcerpt(std::string body) {
    std::replace(body.begin(), body.end(), '\n', ' ');
    return unicode::graphemePrefix(unicode::trimWhiteSpace(body), kExcerptLength);
}

bool usableEmail(const ContactRecord& contact) {
    return contact.email && contact.email->find('@') != std::string::npos;
}
bool usablePhone(const ContactRecord& contact) { return contact.phone && !contact.phone->empty(); }
std::string flag(bool value) { return value ? "true" : "false"; }

}  // namespace

// The runner's callback uses `this`. runner_ is declared last, so the members a pass needs are
// built before it and destroyed after it.
ContactUploadService::ContactUploadService(std::shared_ptr<AppSettings> settings, std::shared_ptr<DatabaseService> database,
                                           std::shared_ptr<http::HttpClient> client, std::shared_ptr<const Clock> clock)
    : settings_(std::move(settings)),
      database_(std::move(database)),
      client_(std::move(client)),
      clock_(std::move(clock)),
      stopToken_(std::make_shared<http::CancelToken>()),
      runner_([this] { pass(); }) {}

ContactUploadService::~ContactUploadService() { stop(); }

void ContactUploadService::uploadPending() { runner_.request(); }
void ContactUploadService::waitIdle() { runner_.waitIdle(); }
void ContactUploadService::requestStop() {
    // The flag is set before the token is cancelled, so a pass coming back from a cancelled
    // request finds it and takes no further contact. The token is made once and not replaced, so a
    // stop is final for this object.
    runner_.requestStop();
    stopToken_->cancel();
}

void ContactUploadService::stop() {
    requestStop();
    runner_.stop();
}

void ContactUploadService::pass() {
    if (!database_) return;
    // The list is fetched once per pass; a contact that fails waits for a later pass.
    for (const auto& contact : database_->pendingContacts(kPassLimit)) {
        if (runner_.stopRequested()) return;  // the rest keep their place for the next run
        upload(contact);
    }
}

// Returns false in every case so that upload() can return the call directly. `log` is false for
// unmet preconditions, which are stored with the contact but not logged, and true for a failed
// request.
bool ContactUploadService::fail(const ContactRecord& contact, const std::string& failure, bool log) {
    if (log) logError("CONTACT upload failed for " + contact.code + ": " + failure);
    database_->recordContactFailure(contact.id, failure);
    return false;
}

bool ContactUploadService::upload(const ContactRecord& contact) {
    if (contact.code.empty()) return fail(contact, "No photo code", false);
    const bool hasEmail = usableEmail(contact);
    const bool hasPhone = usablePhone(contact);
    if (!hasEmail && !hasPhone) return fail(contact, "No usable contact info", false);
    // Asked again for each contact with the current time, not once per pass.
    const auto active = storedActiveSet(clock_->now(), settings_->store(), listReports_);
    if (!active) return fail(contact, "No active credential set", false);
    const std::string account = active->activeAccount();
    const std::string location = active->activeLocation();
    if (account.empty() || location.empty()) return fail(contact, "Empty account or location", false);

    // These settings govern the link requests only; the userdata document goes out whenever the
    // e-mail address is usable. A contact with just a phone number while sendSMS() is off posts
    // nothing and is marked uploaded.
    const bool sendsEmailLink = hasEmail && settings_->sendEmail();
    const bool sendsSms = hasPhone && settings_->sendSMS();
    // Stays unset for a contact without a usable e-mail address; redacted() then has nothing to
    // replace.
    std::optional<std::string> keyPassword;
    std::optional<std::string> userdataUrl;
    if (hasEmail) {
        keyPassword = settings_->secrets().keychainLoad(kGalleryKeyPasswordAccount);
        if (!keyPassword || !isGalleryKeyPassword(*keyPassword)) {
            return fail(contact, "No gallery key password configured", false);
        }
        userdataUrl = cloudEndpoint(settings_->gallerySecureBaseURL(), "/api/userdata/");
    }
    const auto uploadBase = settings_->galleryUploadBaseURL();
    const auto emailUrl = cloudEndpoint(uploadBase, "/upload/email/");
    const auto textUrl = cloudEndpoint(uploadBase, "/upload/text/");
    // An address is required only if its document will be sent. Checking all of them here makes
    // the dereferences below valid and keeps a missing text-message address from surfacing after
    // the e-mail request has gone out.
    if ((hasEmail && !userdataUrl) || (sendsEmailLink && !emailUrl) || (sendsSms && !textUrl)) {
        return fail(contact, "Gallery service address not configured", false);
    }

    // The first exception skips the remaining posts and the mark below, so a contact counts as
    // uploaded only when all its posts were accepted.
    try {
        if (hasEmail) {
            ContactUserdata data{*keyPassword, account, location, contact.code, contact.email, contact.name, contact.optIn};
            postDocument(userdataXml(data), *userdataUrl, keyPassword);
            if (sendsEmailLink) {
                postDocument(linkRequestXml(account, location, contact.code, "email", contact.email), *emailUrl, keyPassword);
            }
        }
        if (sendsSms) {
            postDocument(linkRequestXml(account, location, contact.code, "mobilenumber", contact.phone), *textUrl, keyPassword);
        }
    } catch (const std::exception& error) {
        if (http::isCancellation(error)) {
            // Cut short by shutdown: no attempt to count, the contact stays where it was.
            logInfo("CONTACT upload of code " + contact.code + " interrupted by shutdown; it stays pending");
            return false;
        }
        return fail(contact, error.what(), true);
    }

    database_->markContactUploaded(contact.id);
    logInfo("CONTACT uploaded code " + contact.code + " (userdata:" + flag(hasEmail) + " email:" +
            flag(hasEmail && settings_->sendEmail()) + " sms:" + flag(hasPhone && settings_->sendSMS()) + ")");
    return true;
}

void ContactUploadService::postDocument(const std::string& document, const std::string& url,
                                        const std::optional<std::string>& redact) {
    // The body and the content type must name the same boundary, or the receiver cannot split the
    // parts.
    const std::string boundary = randomUuid();
    http::ClientRequest request;
    request.method = http::Method::POST;
    request.url = url;
    request.body = http::multipartBody(boundary, {"datafile", "data.xml", "text/xml", document});
    request.contentType = http::multipartContentType(boundary);
    request.secret = true;
    request.timeout = std::chrono::seconds(30);
    request.totalTimeout = std::chrono::seconds(30);
    request.replyCap = kReplyCap;
    request.cancel = stopToken_;
    const auto reply = client_->send(request);

    // Redaction comes before any cut, since a cut could leave half a password that the search no
    // longer matches. A reply that is not valid UTF-8 becomes empty text, so even with status 200
    // it fails the acceptance check.
    const std::string body = redacted(unicode::isValidUtf8(reply.body) ? reply.body : std::string(), redact);
    logInfo("CONTACT POST " + url + " → HTTP " + std::to_string(reply.status) + " · " + logExcerpt(body));
    const std::string excerpt = unicode::graphemePrefix(body, kExcerptLength);
    // Tested before the text, so the stored failure names the status even when the body looks like
    // an acceptance.
    if (reply.status < 200 || reply.status > 299) {
        throw UploadError("HTTP " + std::to_string(reply.status) + ": " + excerpt);
    }
    if (!isGalleryAcceptance(body)) throw UploadError("unexpected server response: " + excerpt);
}

}  // namespace mevo
