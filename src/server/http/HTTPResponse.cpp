#include "server/http/HTTPResponse.h"

#include "platform/Version.h"

namespace mevo::http {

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
    if (bodyFile) {
        out += bodyFile->readAll();
    } else if (body) {
        out += *body;
    }
    return out;
}

std::string HTTPResponse::serializeHead() const {
    auto lines = headers;
    lines["Content-Length"] = std::to_string(bodyFile ? bodyFile->size() : body ? body->size() : 0);
    lines["Connection"] = "close";
    lines["Server"] = std::string("ZEMA-Kiosk-Mevo/") + kVersion;

    std::string out = "HTTP/1.1 " + std::to_string(statusCode) + " " + statusMessage + "\r\n";
    for (const auto& [name, value] : lines) out += name + ": " + value + "\r\n";
    out += "\r\n";
    return out;
}

HTTPResponse HTTPResponse::encoded(const nlohmann::json& json, int statusCode) {
    // A JSON value built outside a record may still carry a non-finite number.
    wire::requireFinite(json);
    HTTPResponse response;
    response.statusCode = statusCode;
    response.statusMessage = statusText(statusCode);
    response.headers = {{"Content-Type", "application/json; charset=utf-8"}, {"Access-Control-Allow-Origin", "*"}};
    // Objects are std::map-backed, so every level comes out sorted by key.
    response.body = json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    return response;
}

HTTPResponse HTTPResponse::encodingFailed(std::string reason) {
    auto response = error(kEncodingFailedMessage, 500);
    response.encodingFailure = std::move(reason);
    return response;
}

HTTPResponse HTTPResponse::error(std::string_view message, int statusCode) {
    return json(ErrorBody{std::string(message)}, statusCode);
}

}  // namespace mevo::http
