#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "models/WireRecord.h"
#include "platform/ReadableFile.h"

namespace mevo::http {

// One reply. A plain value, built on any thread. Nearly every reply comes from json() (any
// wire record, list or map of them, or a JSON value) or error() ({"error": message}).
struct HTTPResponse {
    // The body of every error reply.
    struct ErrorBody {
        std::string error;
        static ErrorBody fromJson(const nlohmann::json& json);
        nlohmann::json toJson() const;
    };

    int statusCode = 200;
    std::string statusMessage = "OK";
    std::map<std::string, std::string> headers;  // names exactly as given; "Server" and "server" are two entries
    std::optional<std::string> body;             // absent and empty both go out as zero bytes
    // Instead of `body`: a file sent in pieces as the peer takes them, never held whole.
    std::shared_ptr<const ReadableFile> bodyFile;
    // Instead of `body`: bytes kept elsewhere (a cache) and sent from there, never copied.
    std::shared_ptr<const std::string> sharedBody;

    // Set by json() when the value could not be encoded (a number that is not finite); the
    // reply is then the 500 below and the connection writes an ERROR line with the request.
    std::optional<std::string> encodingFailure;

    static constexpr const char* kEncodingFailedMessage = "Reply could not be encoded";

    // Status line, the headers with "Content-Length", "Connection: close" and "Server" set
    // (replacing entries of exactly those names), an empty line, the body.
    std::string serialize() const;
    // The same without the body (what goes ahead of `body` or `bodyFile`).
    std::string serializeHead() const;

    // 200 "OK", 201 "Created", 304 "Not Modified", 400 "Bad Request", 404 "Not Found",
    // 500 "Internal Server Error"; every other code "Unknown" (kiosks expect 401 and 503 so).
    static std::string statusText(int statusCode);

    // Pretty-printed, keys sorted at every level, absent optionals left out, invalid UTF-8
    // replaced. A value holding a non-finite number gives 500 {"error": "Reply could not be
    // encoded"} instead of an empty or null-filled reply.
    template <typename T>
    static HTTPResponse json(const T& value, int statusCode = 200) {
        try {
            return encoded(wire::write(value), statusCode);
        } catch (const wire::EncodeError& error) {
            return encodingFailed(error.what());
        }
    }

    // A body json() encoded earlier, sent as json() would send it.
    static HTTPResponse encodedJson(std::string body, int statusCode = 200);
    // The same with bytes kept elsewhere, sent without a copy.
    static HTTPResponse encodedJson(std::shared_ptr<const std::string> body, int statusCode = 200);

    static HTTPResponse error(std::string_view message, int statusCode);
    // 500 {"error": "Reply could not be encoded"}, carrying `reason` for the connection's
    // ERROR line: what a value holding a non-finite number is answered with.
    static HTTPResponse encodingFailed(std::string reason);

private:
    static HTTPResponse encoded(const nlohmann::json& json, int statusCode);
};

}  // namespace mevo::http
