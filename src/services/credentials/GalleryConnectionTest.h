#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/http/ClientRequest.h"

namespace mevo {

// The outcome of testing one account and location against the gallery service.
struct GalleryTestResult {
    bool success = false;
    std::optional<std::string> error;  // absent exactly on success
    bool operator==(const GalleryTestResult&) const = default;
};

// Sends a request and returns the reply, or throws http::ClientError.
using GalleryFetcher = std::function<http::ClientReply(const http::ClientRequest&)>;

struct GalleryTestTarget {
    std::optional<std::string> uploadBaseURL;    // the configured gallery upload address
    std::optional<std::string> keyPassword;      // from the secret store
    std::chrono::milliseconds timeout = std::chrono::seconds(15);
};

// Escapes &, <, >, " and ' (the ampersand first, so no entity is escaped twice).
std::string xmlEscaped(const std::string& text);

// Whether a key password has the gallery service's form: 8 lower-case hexadecimal digits.
bool isGalleryKeyPassword(const std::string& value);

// Posts the test document for `account` and `location` to "<upload address>/upload/" and
// classifies the reply by its text. Nothing is sent when the account or location is empty,
// the address is unusable or no key password is configured. `audit` (event, message) hears
// of every test that was sent. Blocks: call it from a worker, never the main loop. The
// document and the reply are never logged (the key password rides in the document).
GalleryTestResult testGalleryConnection(const std::string& account, const std::string& location,
                                        const GalleryTestTarget& target, const GalleryFetcher& fetcher,
                                        const std::function<void(const std::string&, const std::string&)>& audit);

}  // namespace mevo
