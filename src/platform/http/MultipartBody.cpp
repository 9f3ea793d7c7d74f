/*
 * Builds the body of a one-file form upload in memory, and the header value that announces it.
 * Both functions must get the same boundary, because the receiver splits the body by the one the
 * header names.
 */
#include "platform/http/MultipartBody.h"

namespace mevo::http {
namespace {

std::string quotedValue(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '"') {
            out += "%22";
        } else if (c == '\r') {
            out += "%0D";
        } else if (c == '\n') {
            out += "%0A";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Line breaks are dropped, not escaped: "a/b" CR LF "c" becomes "a/bc" and stays on one header
// line.
std::string headerValue(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c != '\r' && c != '\n') out.push_back(c);
    }
    return out;
}

}  // namespace

std::string multipartBody(std::string_view boundary, const MultipartFile& file) {
    std::string body;
    body.reserve(file.data.size() + 256);
    body.append("--").append(boundary).append("\r\n");
    body.append("Content-Disposition: form-data; name=\"").append(quotedValue(file.fieldName));
    body.append("\"; filename=\"").append(quotedValue(file.fileName)).append("\"\r\n");
    body.append("Content-Type: ").append(headerValue(file.contentType)).append("\r\n\r\n");
    body.append(file.data);
    // The CRLF in front of the closing boundary belongs to the delimiter, so the file's data gains
    // no bytes.
    body.append("\r\n--").append(boundary).append("--\r\n");
    return body;
}

std::string multipartContentType(std::string_view boundary) {
    return "multipart/form-data; boundary=" + std::string(boundary);
}

}  // namespace mevo::http
