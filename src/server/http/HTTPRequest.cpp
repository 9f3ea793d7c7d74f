/*
 * Turns the raw bytes of a request into its method, decoded path, query parameters, headers and
 * body. The header block ends at the first blank line; it is parsed on its own, and its content
 * length then decides how many of the following bytes become the body. Malformed input gives an
 * empty optional rather than an exception, while a bad percent escape keeps the text as it came.
 */
#include "server/http/HTTPRequest.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <vector>

#include "platform/PlainText.h"
#include "platform/Unicode.h"
#include "platform/http/PercentEncoding.h"

namespace mevo::http {
namespace {

constexpr std::string_view kHeaderTerminator = "\r\n\r\n";

// Splits once: leading separators are skipped, the first piece runs to the next separator
// and the second is everything after it. No pieces when the text is only separators.
struct SplitOnce {
    // Never empty when present, since leading separators are skipped. Both pieces are views into
    // the caller's text and must not outlive it.
    std::optional<std::string_view> first;
    std::optional<std::string_view> rest;  // present (maybe empty) when a separator followed the first piece
};

// With '=' as separator, "a=b=c" gives "a" and "b=c", "a=" gives "a" and an empty rest, and "a"
// gives no rest at all.
SplitOnce splitOnce(std::string_view text, char separator) {
    const auto begin = text.find_first_not_of(separator);
    if (begin == std::string_view::npos) return {};
    text.remove_prefix(begin);
    const auto end = text.find(separator);
    if (end == std::string_view::npos) return {text, std::nullopt};
    return {text.substr(0, end), text.substr(end + 1)};
}

std::string lowercased(std::string_view text) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass
    // as ASCII.
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) return unicode::toLower(text);
    std::string out(text);
    for (auto& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string decodeQueryPart(std::string_view text) {
    std::string spaced(text);
    // Plus signs must become spaces before decoding, so that an escaped plus survives: "a+b%2Bc"
    // becomes "a b+c".
    std::replace(spaced.begin(), spaced.end(), '+', ' ');
    auto decoded = percentDecode(spaced);
    return decoded ? std::move(*decoded) : spaced;
}

}  // namespace

// Matches the exact text toString gives, so "get" is refused. A new method has to be added both to
// this array and to that switch.
std::optional<HTTPRequest::Method> methodFromText(std::string_view text) {
    using M = HTTPRequest::Method;
    static constexpr std::array<M, 6> all = {M::GET, M::POST, M::PUT, M::DELETE, M::HEAD, M::OPTIONS};
    for (const auto method : all) {
        if (toString(method) == text) return method;
    }
    return std::nullopt;
}

std::string_view toString(HTTPRequest::Method method) {
    switch (method) {
    case HTTPRequest::Method::GET: return "GET";
    case HTTPRequest::Method::POST: return "POST";
    case HTTPRequest::Method::PUT: return "PUT";
    case HTTPRequest::Method::DELETE: return "DELETE";
    case HTTPRequest::Method::HEAD: return "HEAD";
    case HTTPRequest::Method::OPTIONS: return "OPTIONS";
    }
    return "GET";
}

std::optional<std::string> HTTPRequest::header(const std::string& lowercaseName) const {
    const auto found = headers.find(lowercaseName);
    if (found == headers.end()) return std::nullopt;
    return found->second;
}

// The offset returned is where the terminator starts, so the block cut there has no line break
// after its last header.
std::optional<std::size_t> HTTPRequest::headerEnd(std::string_view bytes) {
    const auto found = bytes.find(kHeaderTerminator);
    if (found == std::string_view::npos) return std::nullopt;
    return found;
}

std::map<std::string, std::string> HTTPRequest::parseQueryString(std::string_view text) {
    std::map<std::string, std::string> parameters;
    for (const auto piece : splitDroppingEmpty(text, '&')) {
        const auto [key, value] = splitOnce(piece, '=');
        if (!key) continue;  // only "=" characters: no key to store under
        // A key given twice keeps its last value, and a key without "=" is stored with an empty
        // one.
        parameters[decodeQueryPart(*key)] = decodeQueryPart(value.value_or(std::string_view{}));
    }
    return parameters;
}

std::optional<HTTPRequest> HTTPRequest::parseHeaderBlock(std::string_view block) {
    if (!unicode::isValidUtf8(block)) return std::nullopt;

    const auto lineEnd = block.find("\r\n");
    // Without a line break lineEnd is npos, and substr then takes the whole block as the request
    // line.
    const auto requestLine = block.substr(0, lineEnd);
    const auto pieces = splitDroppingEmpty(requestLine, ' ');
    // Method and target are enough; a third piece, the protocol version, is not looked at.
    if (pieces.size() < 2) return std::nullopt;
    const auto method = methodFromText(pieces[0]);
    if (!method) return std::nullopt;

    HTTPRequest request;
    request.method = *method;
    // A target of only "?" has no path part: the path is empty and matches no route.
    const auto [pathPart, queryPart] = splitOnce(pieces[1], '?');
    if (pathPart) {
        // Decoded only after the split at "?", so an escaped one stays in the path: "/a%3Fb?x=1"
        // has the path "/a?b".
        auto decoded = percentDecode(*pathPart);
        request.path = decoded ? std::move(*decoded) : std::string(*pathPart);
    }
    if (queryPart && !queryPart->empty()) request.queryParameters = parseQueryString(*queryPart);

    std::size_t start = lineEnd == std::string_view::npos ? block.size() : lineEnd + 2;
    while (start < block.size()) {
        auto end = block.find("\r\n", start);
        // The last line runs to the end of the block; start then lands past the size and ends the
        // loop.
        if (end == std::string_view::npos) end = block.size();
        const auto line = block.substr(start, end - start);
        start = end + 2;
        // Only the first colon divides, so "Host: a:80" is stored as "host" with "a:80". Lines
        // without a colon are skipped, and a repeated name keeps its last value.
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        request.headers[lowercased(trimSpacesAndTabs(line.substr(0, colon)))] =
            std::string(trimSpacesAndTabs(line.substr(colon + 1)));
    }
    return request;
}

std::optional<std::int64_t> HTTPRequest::contentLength() const {
    const auto found = headers.find("content-length");
    if (found == headers.end()) return std::nullopt;
    std::string_view text = found->second;
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Checked by hand because from_chars would stop quietly at the first character that is not a
    // digit, reading "12x" as 12.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;  // past 64 bits
    // Keeps the cast below from overflowing: 9223372036854775807 is the largest length accepted.
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    // "-0" still passes and counts as zero.
    if (negative && magnitude != 0) return std::nullopt;  // a negative length has no body range
    return static_cast<std::int64_t>(magnitude);
}

std::optional<HTTPRequest> HTTPRequest::parse(std::string_view bytes) {
    const auto end = headerEnd(bytes);
    if (!end) return std::nullopt;
    auto request = parseHeaderBlock(bytes.substr(0, *end));
    if (!request) return std::nullopt;
    if (const auto length = request->contentLength()) {
        const auto available = bytes.size() - (*end + kHeaderTerminator.size());
        // With 50 bytes and the terminator at 40, 6 are available: a length of 6 is taken, 7 gives
        // no request. Bytes beyond the length are ignored, and with no usable length the body is
        // left unset here.
        if (static_cast<std::uint64_t>(*length) > available) return std::nullopt;
        request->body = std::string(bytes.substr(*end + kHeaderTerminator.size(), static_cast<std::size_t>(*length)));
    }
    return request;
}

}  // namespace mevo::http
