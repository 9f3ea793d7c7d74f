#pragma once

#include <optional>
#include <string>

#include "platform/http/HttpClient.h"

namespace mevo::http {

// How a request ended when it failed: its kind and text; none when it got a reply.
struct Failure {
    ClientError::Kind kind;
    std::string text;
};

inline std::optional<Failure> failureOf(HttpClient& client, const ClientRequest& request) {
    try {
        client.send(request);
    } catch (const ClientError& error) {
        return Failure{error.kind(), error.what()};
    }
    return std::nullopt;
}

inline ClientRequest get(std::string url) {
    ClientRequest request;
    request.url = std::move(url);
    return request;
}

}  // namespace mevo::http
