#pragma once

#include <string>
#include <string_view>

namespace mevo::http {

// One file in a multipart/form-data body.
struct MultipartFile {
    std::string fieldName;
    std::string fileName;
    std::string contentType;
    std::string_view data;
};

// "--B" CRLF, `Content-Disposition: form-data; name="n"; filename="f"` CRLF,
// `Content-Type: t` CRLF CRLF, the data, CRLF "--B--" CRLF. The caller draws the boundary
// (a fresh random UUID) so it cannot occur in the data. In the name and file name a `"`, CR
// and LF are written "%22", "%0D" and "%0A" (as browsers do), so a file name cannot end the
// part's head early.
std::string multipartBody(std::string_view boundary, const MultipartFile& file);

// "multipart/form-data; boundary=B"
std::string multipartContentType(std::string_view boundary);

}  // namespace mevo::http
