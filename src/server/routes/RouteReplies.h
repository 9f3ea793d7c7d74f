#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "models/WireRecord.h"
#include "server/routes/RouteHandler.h"

// Replies beyond HTTPResponse::json (sorted, pretty records) and HTTPResponse::error.
namespace mevo::routes {

// Bytes that are not a JSON record (files, images, XML, CSV, HTML): the given content type
// and "Access-Control-Allow-Origin: *", plus `headers`.
HTTPResponse rawReply(std::string body, std::string_view contentType, int statusCode = 200,
                      const std::map<std::string, std::string>& headers = {});
// A file as rawReply would send its bytes, read from the file as the peer takes them.
HTTPResponse fileReply(std::shared_ptr<const ReadableFile> file, std::string_view contentType,
                       const std::map<std::string, std::string>& headers = {});

// 500 {"error": "Reply could not be encoded"}, carrying `reason` for the connection's ERROR
// line: what a value holding a non-finite number is answered with.
HTTPResponse encodingFailedReply(std::string reason);

// The job-record routes answer compact JSON under "application/json" (no pretty-printing),
// with invalid UTF-8 replaced. A value that cannot be encoded gives encodingFailedReply.
HTTPResponse compactJsonEncoded(const nlohmann::json& json, int statusCode);

template <typename T>
HTTPResponse compactJsonReply(const T& value, int statusCode = 200) {
    try {
        return compactJsonEncoded(wire::write(value), statusCode);
    } catch (const wire::EncodeError& error) {
        return encodingFailedReply(error.what());
    }
}

// EventResponse {"success": true, "recorded": recorded}, 200: the answer of a route that has
// nothing else to return (recorded 1), and of POST /events (the events taken).
HTTPResponse eventReply(std::int64_t recorded = 1);

}  // namespace mevo::routes
