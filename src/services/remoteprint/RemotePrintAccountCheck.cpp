// RemotePrintService::checkAccount: whether a typed location or station code signs the venue
// in at the pickup service.
#include "models/RemotePrintCode.h"
#include "platform/Log.h"
#include "platform/Unicode.h"
#include "platform/http/HttpClient.h"
#include "services/remoteprint/PickupDocument.h"
#include "services/remoteprint/RemotePrintService.h"

namespace mevo {
namespace {

// Answers of 200: a valid-account document signs in, anything else is no answer at all.
RemotePrintAuthResult readSignIn(const std::string& body) {
    // Parse failures become a result here because checkAccount calls this outside its own try
    // block.
    pugi::xml_document document;
    try {
        pickup_document::load(document, body);
    } catch (const std::exception&) {
        return {RemotePrintAuthResult::InvalidResponse{}};
    }
    const auto root = document.document_element();
    if (!root) return {RemotePrintAuthResult::InvalidResponse{}};
    // A missing or blank message becomes empty text and fails the comparison, while " Valid
    // Account " passes after trimming and lower-casing.
    const auto message = pickup_document::trimmedChildText(root, "message").value_or("");
    if (unicode::toLower(message) != "valid account") return {RemotePrintAuthResult::InvalidResponse{}};
    // Missing names do not undo the sign-in; they are returned as empty text.
    return {RemotePrintAuthResult::SignedIn{pickup_document::trimmedChildText(root, "accountname").value_or(""),
                                            pickup_document::trimmedChildText(root, "locationname").value_or("")}};
}

// The body is read only for 200. A 403 is the service's answer about the code, and other statuses
// are passed on in the result, so 500 becomes ServerError with 500.
RemotePrintAuthResult fromReply(const http::ClientReply& reply) {
    if (reply.status == 403) return {RemotePrintAuthResult::NotRecognised{}};
    if (reply.status != 200) return {RemotePrintAuthResult::ServerError{reply.status}};
    return readSignIn(reply.body);
}

}  // namespace

// Turns each outcome of the request into a result: a failed send becomes Unreachable instead of an
// exception. The client, address and timeouts come from the caller, so a code can be tried before
// it is configured.
RemotePrintAuthResult RemotePrintService::checkAccount(http::HttpClient& client, std::string_view code,
                                                       std::string_view baseUrl, const RemotePrintTimeouts& timeouts) {
    // Validity only picks the wording of the log lines; either kind of code is sent in the same
    // locationcode field.
    const bool stationCode = RemotePrintCode::validate(code) == RemotePrintCode::Validity::valid;
    const std::string label = stationCode ? "station code" : "location code";
    const std::string toSend = codeToSend(code);
    // With nothing left to send, the answer is given without a request.
    if (toSend.empty()) return {RemotePrintAuthResult::NotRecognised{}};
    const auto request = makeRequest(baseUrl, RemotePrintEndpoint::authenticate,
                                     {{"locationcode", toSend}, {"rndm", randomFormNumber()}}, timeouts);
    if (!request) return {RemotePrintAuthResult::NotRecognised{}};

    // Redacted with the code as typed: it may be neither the configured code nor valid.
    const auto redacted = [&](const std::string& text) { return RemotePrintCode::redact(text, code); };
    const std::string prefix = "REMOTE PRINT: " + label + " check \u2014 ";
    http::ClientReply reply;
    try {
        reply = client.send(*request);
    } catch (const std::exception& error) {
        // Redacted on its own because this text is also returned to the caller, and an exception's
        // text may quote the code.
        const auto description = redacted(error.what());
        logError(redacted(prefix + "server unreachable: " + description));
        return {RemotePrintAuthResult::Unreachable{description}};
    }
    auto result = fromReply(reply);
    if (const auto* signedIn = std::get_if<RemotePrintAuthResult::SignedIn>(&result.value)) {
        // The names come from the service and could repeat the code, so the finished line is
        // redacted as a whole.
        logInfo(redacted(prefix + "signed in as " + signedIn->accountName + " / " + signedIn->locationName));
    } else {
        logInfo(redacted(prefix + "not signed in (status: " + std::to_string(reply.status) + ")"));
    }
    return result;
}

}  // namespace mevo
