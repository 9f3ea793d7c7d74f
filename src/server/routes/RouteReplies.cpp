/*
 * Builds replies whose body is not a pretty-printed record: raw bytes, an open file or compact
 * JSON.
 */
#include "server/routes/RouteReplies.h"

#include "models/AcknowledgementRecords.h"

namespace mevo::routes {

HTTPResponse rawReply(std::string body, std::string_view contentType, int statusCode,
                      const std::map<std::string, std::string>& headers) {
    HTTPResponse response;
    response.statusCode = statusCode;
    response.statusMessage = HTTPResponse::statusText(statusCode);
    response.headers = headers;
    // Set after the caller's headers are copied in, so these two replace entries of the same name.
    response.headers["Content-Type"] = std::string(contentType);
    response.headers["Access-Control-Allow-Origin"] = "*";
    response.body = std::move(body);
    return response;
}

HTTPResponse fileReply(std::shared_ptr<const ReadableFile> file, std::string_view contentType,
                       const std::map<std::string, std::string>& headers) {
    auto response = rawReply("", contentType, 200, headers);
    // Drops the empty body rawReply stored, leaving the file as the only source of bytes.
    response.body.reset();
    response.bodyFile = std::move(file);
    return response;
}

HTTPResponse encodingFailedReply(std::string reason) { return HTTPResponse::encodingFailed(std::move(reason)); }

HTTPResponse compactJsonEncoded(const nlohmann::json& json, int statusCode) {
    try {
        // Checked first because dump would silently write NaN or infinity as null.
        wire::requireFinite(json);
    } catch (const wire::EncodeError& error) {
        return encodingFailedReply(error.what());
    }
    // Indent -1 gives one line; the replace handler puts U+FFFD for invalid UTF-8 where the
    // default would throw.
    return rawReply(json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json", statusCode);
}

HTTPResponse eventReply(std::int64_t recorded) { return HTTPResponse::json(EventResponse{true, recorded}); }

}  // namespace mevo::routes
