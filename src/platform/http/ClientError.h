#pragma once

#include <stdexcept>
#include <string>

namespace mevo::http {

// Why a request got no reply. The text never holds the address, a header or a body (tokens
// ride in queries, keys in headers and bodies); a transport failure carries libcurl's own text.
class ClientError : public std::runtime_error {
public:
    enum class Kind { badUrl, timedOut, tooLarge, cancelled, redirectRefused, transport };

    ClientError(Kind kind, const std::string& text) : std::runtime_error(text), kind_(kind) {}
    Kind kind() const { return kind_; }

    static constexpr const char* kTooLargeText = "Reply too large";

private:
    Kind kind_;
};

const char* toString(ClientError::Kind kind);

// Whether `error` is a request ended by its cancel token or the client's shutdown: work cut
// short on purpose, never a failure to count or report.
inline bool isCancellation(const std::exception& error) {
    const auto* clientError = dynamic_cast<const ClientError*>(&error);
    return clientError && clientError->kind() == ClientError::Kind::cancelled;
}

}  // namespace mevo::http
