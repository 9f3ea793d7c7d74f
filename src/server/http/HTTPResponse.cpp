/*
 * Builds JSON replies and turns a reply into HTTP/1.1 bytes. An error message is wrapped in a
 * record and goes through the header's json() template to encoded(), which produces the text, and
 * then to the encodedJson() pair, which set the status and headers. serializeHead() writes what
 * goes ahead of the body, and serialize() adds the body to it.
 */
#include "server/http/HTTPResponse.h"

#include <iterator>
#include <utility>

#include "platform/Version.h"

namespace mevo::http {
namespace {

const std::string kServerHeader = std::string("ZEMA-Kiosk-Mevo/") + kVersion;

}  // namespace

HTTPResponse::ErrorBody HTTPResponse::ErrorBody::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader reader(json);
    return {reader.required<std::string>("error")};
}

nlohmann::json HTTPResponse::ErrorBody::toJson() const { return wire::ObjectWriter().required("error", error).take(); }

std::string HTTPResponse::statusText(int statusCode) {
    switch (statusCode) {
    case 200: return "OK";
    case 201: return "Created";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Unknown";
    }
}

std::string HTTPResponse::serialize() const {
    auto out = serializeHead();
    // Same precedence as the length in serializeHead(): file, shared bytes, then own body. If the
    // two orders differed, Content-Length would describe another body.
    if (bodyFile) {
        out += bodyFile->readAll();
    } else if (sharedBody) {
        out += *sharedBody;
    } else if (body) {
        out += *body;
    }
    return out;
}

std::string HTTPResponse::serializeHead() const {
    // The three fixed headers merged into the sorted map as it is walked, so the lines come
    // out in the map's order without copying it (sorted by name, as std::map keeps them).
    const std::string length =
        std::to_string(bodyFile ? bodyFile->size() : sharedBody ? sharedBody->size() : body ? body->size() : 0);
    // Must stay sorted by name, since the merge below passes over it once. The views point into
    // `length` and kServerHeader, which both outlive them.
    const std::pair<std::string_view, std::string_view> fixed[] = {
        {"Connection", "close"}, {"Content-Length", length}, {"Server", kServerHeader}};
    std::string out;
    out.reserve(160 + statusMessage.size() + length.size());
    const auto line = [&out](std::string_view name, std::string_view value) {
        out.append(name).append(": ").append(value).append("\r\n");
    };
    out.append("HTTP/1.1 ").append(std::to_string(statusCode)).append(" ").append(statusMessage).append("\r\n");
    std::size_t next = 0;
    for (const auto& [name, value] : headers) {
        // With "Content-Type" in the map, "Connection" and "Content-Length" go out before it, and
        // "Server" waits for a later name or the loop after this one.
        for (; next < std::size(fixed) && fixed[next].first <= name; ++next) line(fixed[next].first, fixed[next].second);
        if (next > 0 && fixed[next - 1].first == name) continue;  // replaced by the fixed value
        line(name, value);
    }
    for (; next < std::size(fixed); ++next) line(fixed[next].first, fixed[next].second);
    out.append("\r\n");
    return out;
}

HTTPResponse HTTPResponse::encoded(const nlohmann::json& json, int statusCode) {
    // A JSON value built outside a record may still carry a non-finite number.
    wire::requireFinite(json);
    // Objects are std::map-backed, so every level comes out sorted by key.
    return encodedJson(json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace), statusCode);
}

HTTPResponse HTTPResponse::encodedJson(std::string body, int statusCode) {
    // The typed null pointer picks the other overload. It leaves sharedBody empty, so serialize()
    // falls through to `body`.
    auto response = encodedJson(std::shared_ptr<const std::string>(), statusCode);
    response.body = std::move(body);
    return response;
}

HTTPResponse HTTPResponse::encodedJson(std::shared_ptr<const std::string> body, int statusCode) {
    HTTPResponse response;
    response.statusCode = statusCode;
    response.statusMessage = statusText(statusCode);
    static const std::map<std::string, std::string> jsonHeaders = {
        {"Content-Type", "application/json; charset=utf-8"}, {"Access-Control-Allow-Origin", "*"}};
    response.headers = jsonHeaders;
    response.sharedBody = std::move(body);
    return response;
}

HTTPResponse HTTPResponse::encodingFailed(std::string reason) {
    // Cannot loop back here through json(): the error body holds only a string, so there is no
    // number to reject.
    auto response = error(kEncodingFailedMessage, 500);
    response.encodingFailure = std::move(reason);
    return response;
}

HTTPResponse HTTPResponse::error(std::string_view message, int statusCode) {
    return json(ErrorBody{std::string(message)}, statusCode);
}

}  // namespace mevo::http
