#pragma once

#include <string>
#include <string_view>

#include "models/WireRecord.h"
#include "server/http/HTTPRequest.h"
#include "server/routes/RouteHandler.h"

// Reading a request body as a wire record (or a list of them): keys are the field names,
// unknown keys are ignored, a missing optional is absent, a missing required field or a
// wrong kind fails.
namespace mevo::routes {

inline constexpr const char* kMissingRequestBodyMessage = "Missing request body";

// The usual rule: no body, or one that does not read, is the route's own 400 message
// (one message for both, or one for each).
template <typename T>
T decodeBody(const HTTPRequest& request, std::string_view missingMessage, std::string_view undecodableMessage) {
    if (!request.body) throw RouteError(400, std::string(missingMessage));
    try {
        return wire::readBody<T>(*request.body);
    } catch (const wire::ReadError&) {
        throw RouteError(400, std::string(undecodableMessage));
    }
}

template <typename T>
T decodeBody(const HTTPRequest& request, std::string_view message) {
    return decodeBody<T>(request, message, message);
}

// The job, order, kiosk-session and receipt routes: 400 "Missing request body" only when
// there is no body at all; a body that does not read throws the decoder's error, which the
// server answers 500 with the decoder's text.
template <typename T>
T decodeBodyOrThrow(const HTTPRequest& request) {
    if (!request.body) throw RouteError(400, kMissingRequestBodyMessage);
    return wire::readBody<T>(*request.body);
}

}  // namespace mevo::routes
