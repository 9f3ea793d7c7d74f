/*
 * Builds the media library's errors, each from a kind, a detail and a sentence for staff. The
 * detail stays the bare key, extension or reason, so a caller need not take the sentence apart.
 */
#include "services/media/MediaLibraryError.h"

#include "models/ScreenArtworkCatalog.h"
#include "services/themes/ThemeNames.h"

namespace mevo {

MediaLibraryError MediaLibraryError::unknownSlot(const std::string& key) {
    return {Kind::unknownSlot, key, "'" + key + "' is not a known kiosk screen element."};
}

MediaLibraryError MediaLibraryError::unsupportedFileType(const std::string& extension) {
    // The list comes from the catalogue that uploads are checked against.
    return {Kind::unsupportedFileType, extension,
            themes::unsupportedTypeText(extension, ScreenArtworkCatalog::imageExtensions())};
}

MediaLibraryError MediaLibraryError::readFailed(const std::string& reason) {
    return {Kind::readFailed, reason, "Failed to read media library data: " + reason};
}

MediaLibraryError MediaLibraryError::writeFailed(const std::string& reason) {
    return {Kind::writeFailed, reason, "Failed to write media library data: " + reason};
}

}  // namespace mevo
