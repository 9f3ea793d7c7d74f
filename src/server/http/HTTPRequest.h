#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace mevo::http {

// One kiosk request as the handlers receive it. A plain value; the parser is pure and may run
// on any thread.
struct HTTPRequest {
    enum class Method { GET, POST, PUT, DELETE, HEAD, OPTIONS };

    Method method = Method::GET;
    std::string path;                                     // percent-decoded
    std::map<std::string, std::string> queryParameters;   // decoded; a repeated key keeps the later value
    std::map<std::string, std::string> headers;           // names lowercased; names and values trimmed
    std::optional<std::string> body;                      // exactly Content-Length bytes; absent without one
    std::map<std::string, std::string> pathParameters;    // filled for the handler from the matched route
    std::optional<std::string> remoteIP;                  // set for the handler by the connection

    // The header value under its lowercased name, if any.
    std::optional<std::string> header(const std::string& lowercaseName) const;

    // A complete request from the whole buffer, or none: not complete yet, or never will be
    // (no CR LF CR LF, header block not UTF-8, fewer than two request-line pieces, a method
    // other than the six upper-case names, fewer body bytes than Content-Length). Bytes after
    // the body are ignored.
    static std::optional<HTTPRequest> parse(std::string_view bytes);

    // Offset of the first CR LF CR LF, or none.
    static std::optional<std::size_t> headerEnd(std::string_view bytes);

    // "a=1&b=x+y": pieces at "&" (empty ones dropped), key and value at the first "=" (a piece
    // of only "=" is dropped), "+" is a space, then percent-decoding (kept raw when it fails).
    static std::map<std::string, std::string> parseQueryString(std::string_view text);

    // The request without its body, from the bytes before the CR LF CR LF; none when the
    // header block can never form a request. The incremental reader parses it once.
    static std::optional<HTTPRequest> parseHeaderBlock(std::string_view block);

    // The announced body length: Content-Length read as a signed decimal within 64 bits and
    // zero or more. Anything else (absent, not a number, negative, out of range) means no body.
    std::optional<std::int64_t> contentLength() const;
};

std::optional<HTTPRequest::Method> methodFromText(std::string_view text);
std::string_view toString(HTTPRequest::Method method);

}  // namespace mevo::http
