/*
 * Checks an account and location by posting a small XML document and reading the verdict from the
 * reply's text. Inputs are checked first, and a failure there returns before anything is sent or
 * audited. After that, a reply or a thrown error becomes a result, which is audited if a listener
 * was given and then returned.
 */
#include "services/credentials/GalleryConnectionTest.h"

#include <array>

#include "platform/Crypto.h"
#include "platform/Unicode.h"
#include "platform/http/ClientError.h"
#include "platform/http/HttpUrl.h"
#include "platform/http/MultipartBody.h"

namespace mevo {
namespace {

// One mebibyte, 1,048,576 bytes, set as the request's reply cap.
constexpr std::size_t kReplyCap = 1024 * 1024;

// Trailing slashes are stripped before the path is added, so "base" and "base//" both end as
// "base/upload/". The finished text is parsed only to check it; the text itself is returned.
std::optional<std::string> uploadURL(const std::optional<std::string>& base) {
    if (!base || base->empty()) return std::nullopt;
    std::string text = *base;
    while (!text.empty() && text.back() == '/') text.pop_back();
    text += "/upload/";
    if (!http::parseHttpUrl(text)) return std::nullopt;
    return text;
}

// The key password goes in unescaped, which holds only because the caller has already checked that
// it is eight hexadecimal digits.
std::string testDocument(const std::string& account, const std::string& location, const std::string& keyPassword) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
           "<data>\n"
           "\t<account>" + xmlEscaped(account) + "</account>\n"
           "\t<code>TEST_CONNECTION</code>\n"
           "\t<client>TEST</client>\n"
           "\t<locationid>" + xmlEscaped(location) + "</locationid>\n"
           "\t<keypw>" + keyPassword + "</keypw>\n"
           "</data>";
}

// Refusals are looked for before the success marks, because a refusal may itself arrive as XML: a
// reply with both "<?xml" and "Access denied" is a failure. The phrases are lower case to match
// the lowered text. A body that is not UTF-8 is treated as empty and ends as "Unexpected
// response".
GalleryTestResult classify(const std::string& body) {
    const std::string text = unicode::isValidUtf8(body) ? unicode::toLower(body) : std::string();
    for (const char* refusal : {"invalid account", "unauthorized", "access denied", "invalid login"}) {
        if (text.find(refusal) != std::string::npos) return {false, "Invalid credentials"};
    }
    if (text.find("<result>") != std::string::npos || text.find("<?xml") != std::string::npos) return {true, std::nullopt};
    return {false, "Unexpected response"};
}

GalleryTestResult failure(std::string text) { return {false, std::move(text)}; }

}  // namespace

// Each input character is replaced in a single pass and the output is never scanned again, so
// "a&lt;" becomes "a&amp;lt;".
std::string xmlEscaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

// Upper case is refused: "0a1b2c3d" passes, "0A1B2C3D" does not.
bool isGalleryKeyPassword(const std::string& value) {
    if (value.size() != 8) return false;
    for (const char c : value) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

GalleryTestResult testGalleryConnection(const std::string& account, const std::string& location,
                                        const GalleryTestTarget& target, const GalleryFetcher& fetcher,
                                        const std::function<void(const std::string&, const std::string&)>& audit) {
    if (account.empty() || location.empty()) return failure("Account and location required");
    const auto url = uploadURL(target.uploadBaseURL);
    if (!url) return failure("Invalid upload URL");
    if (!target.keyPassword || !isGalleryKeyPassword(*target.keyPassword)) {
        return failure("No gallery key password configured");
    }

    // The same boundary must go into both the body and the content type, or the receiver cannot
    // split the parts.
    const std::string boundary = randomUuid();
    const std::string document = testDocument(account, location, *target.keyPassword);
    http::ClientRequest request;
    request.method = http::Method::POST;
    request.url = *url;
    request.body = http::multipartBody(boundary, {"datafile", "data.xml", "text/xml", document});
    request.contentType = http::multipartContentType(boundary);
    request.timeout = target.timeout;
    request.totalTimeout = target.timeout;
    request.replyCap = kReplyCap;
    // Set because the body carries the key password.
    request.secret = true;

    GalleryTestResult result;
    try {
        result = classify(fetcher(request).body);
    } catch (const http::ClientError& error) {
        // Handlers are tried in order, so this one stands before the general one to give a timeout
        // its own text.
        result = failure(error.kind() == http::ClientError::Kind::timedOut ? "Connection timed out" : error.what());
    } catch (const std::exception& error) {
        result = failure(error.what());
    }
    if (audit) {
        std::string message = std::string("Test ") + (result.success ? "passed" : "failed") + " for " + account + "/" + location;
        // Every failing path above sets the error text, so it can be dereferenced here.
        if (!result.success) message += ": " + *result.error;
        audit("credentialSetTested", message);
    }
    return result;
}

}  // namespace mevo
