#include "services/jobs/JobImageWriter.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/Crypto.h"
#include "platform/ImageHeader.h"
#include "platform/Log.h"
#include "platform/XmpMetadata.h"

namespace mevo {
namespace {

const char* describe(MetadataError::Kind kind) {
    switch (kind) {
        case MetadataError::Kind::cannotReadImage: return "Cannot read image file";
        case MetadataError::Kind::unknownImageType: return "Unknown image type";
        case MetadataError::Kind::cannotCreateDestination: return "Cannot create image destination";
        case MetadataError::Kind::cannotFinalizeImage: return "Cannot finalize image";
    }
    return "Cannot read image file";
}

// exiv2's prefix table is process-wide, and "zema" belongs to this writer alone.
void registerZemaNamespace() {
    static std::once_flag once;
    std::call_once(once, [] { xmp::registerNamespace(std::string(kZemaXmpNamespace), std::string(kZemaXmpPrefix)); });
}

std::string zemaAttributeKey() { return "Xmp." + std::string(kZemaXmpPrefix) + ".image_attr"; }

bool isReadableFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    return static_cast<bool>(in);
}

// A frame size as a whole number, truncated toward zero.
std::string wholeNumberText(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f", std::trunc(value) + 0.0);
    return buffer;
}

// Replaces the destination in one step with the source's bytes as they are.
// The failure keeps its cause (a full disk is ENOSPC, not an I/O error); the writer's text,
// which names server paths, goes to the log only.
void replaceWithPlainCopy(const std::filesystem::path& source, const std::filesystem::path& destination) {
    errno = 0;
    const auto bytes = readFile(source);
    if (!bytes) {
        throw std::filesystem::filesystem_error("Cannot read file", source,
                                                std::error_code(errno != 0 ? errno : EIO, std::generic_category()));
    }
    if (const auto failure = writeFileAtomically(destination, *bytes)) {
        const int cause = errno != 0 ? errno : EIO;  // as the failed call left it
        logError("JOB could not write " + destination.filename().string(), *failure);
        throw std::filesystem::filesystem_error("Cannot write file", destination, std::error_code(cause, std::generic_category()));
    }
}

}  // namespace

MetadataError::MetadataError(Kind kind) : std::runtime_error(describe(kind)), kind_(kind) {}

void JobImageWriter::writeJobImage(const std::filesystem::path& source, const std::filesystem::path& destination,
                                   const PhotoEdits& edits, const std::string& templateName,
                                   const std::string& layerName, double frameWidth, double frameHeight) {
    if (!hasEdits(edits)) {
        std::filesystem::copy_file(source, destination);  // fails when the destination exists
        return;
    }
    if (!isReadableFile(source)) throw MetadataError(MetadataError::Kind::cannotReadImage);

    const auto size = readPixelSize(source);
    const std::uint32_t width = size ? size->width : 0;
    const std::uint32_t height = size ? size->height : 0;
    logInfo("XMP image dimensions=" + std::to_string(width) + "x" + std::to_string(height) +
            ", frame=" + wholeNumberText(frameWidth) + "x" + wholeNumberText(frameHeight));

    const std::string base64 = base64Encode(
        editDescription(edits, templateName, layerName, width, height, frameWidth, frameHeight));
    logInfo("XMP plist base64 length=" + std::to_string(base64.size()) + ", template=" + templateName);

    if (!xmp::imageMimeType(source)) throw MetadataError(MetadataError::Kind::unknownImageType);
    registerZemaNamespace();
    logInfo("XMP metadata tag set, writing image...");

    // exiv2 rewrites metadata in place, so it works on a copy; the image data is never
    // decoded or re-encoded.
    std::filesystem::copy_file(source, destination);
    const auto failure = xmp::setText(destination, zemaAttributeKey(), base64);
    if (!failure) {
        logInfo("XMP written via CGImageMetadata API to " + destination.filename().string());
        return;
    }

    logError("XMP CGImageDestinationCopyImageSource failed: " + (failure->empty() ? std::string("unknown") : *failure));
    // exiv2 may have left the copy half rewritten.
    replaceWithPlainCopy(source, destination);
    injectXMP(destination, xmpPacket(base64));
    logInfo("XMP fell back to raw XMP injection");
}

}  // namespace mevo
