#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "server/http/HTTPRequest.h"

namespace mevo::http {

// Collects a connection's bytes into one request, incrementally: the search for the end of
// the header block resumes where it stopped, the header block is parsed once, and then only
// the body's length is awaited. A complete request is what HTTPRequest::parse gives on the
// whole buffer. Unlike that pure parse, the reader bounds memory: a header block or an
// announced body over the limits is reported at once, and input that can never form a
// request (a bad request line, a header block that is not UTF-8) is no longer kept.
class RequestReader {
public:
    struct Limits {
        std::size_t maxHeaderBytes = 64 * 1024;        // bytes before the CR LF CR LF
        std::int64_t maxBodyBytes = 64 * 1024 * 1024;  // announced Content-Length
    };
    enum class Status {
        incomplete,  // more bytes needed (or never: input that cannot form a request)
        complete,    // request() holds the request; later bytes are ignored
        tooLarge,    // over a limit; later bytes are ignored
        refused,     // the body gate refused the announced body; later bytes are ignored
    };
    // Asked once the header block announces a body (its Content-Length), before the body is
    // awaited: false refuses the request.
    using BodyGate = std::function<bool(std::size_t length)>;

    explicit RequestReader(Limits limits, BodyGate bodyGate = {});

    Status feed(std::string_view chunk);
    Status status() const { return status_; }
    // The complete request; only valid when status() is complete.
    HTTPRequest& request() { return *request_; }
    // Bytes kept so far (for tests of the memory bound).
    std::size_t bufferedBytes() const { return buffer_.size(); }

private:
    Status checkHeaderBlock();
    Status checkBody();

    Limits limits_;
    BodyGate bodyGate_;
    Status status_ = Status::incomplete;
    std::string buffer_;
    std::size_t searchedUpTo_ = 0;         // no terminator starts before this offset
    std::optional<std::size_t> bodyStart_;  // set once the header block has been parsed
    std::optional<std::size_t> bodyLength_;
    bool unparseable_ = false;
    std::optional<HTTPRequest> request_;
};

}  // namespace mevo::http
