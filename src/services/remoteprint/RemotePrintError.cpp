/*
 * Each factory pairs a kind, for callers that branch, with a finished message for what().
 */
#include "services/remoteprint/RemotePrintError.h"

namespace mevo {

RemotePrintError RemotePrintError::invalidXML(const std::string& detail) {
    return {Kind::invalidXML, "Invalid print job XML: " + detail};
}

// Not always an HTTP status: downloadImage passes 0 for an unusable address and -1 for a file it
// cannot open or an image that is too small.
RemotePrintError RemotePrintError::downloadFailed(const std::string& url, int status) {
    return {Kind::downloadFailed, "Image download failed (" + std::to_string(status) + "): " + url};
}

RemotePrintError RemotePrintError::imageTooLarge(const std::string& url, std::int64_t size) {
    return {Kind::imageTooLarge, "Image exceeds maximum allowed size (" + std::to_string(size) + " bytes): " + url};
}

RemotePrintError RemotePrintError::noFulfillmentPath() {
    return {Kind::noFulfillmentPath, "No online fulfillment path configured"};
}

}  // namespace mevo
