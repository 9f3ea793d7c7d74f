#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include <vips/vips8>

#include "platform/AtomicFile.h"
#include "platform/Vips.h"
#include "support/LogCapture.h"

// Small real images and hand-made JPEG segments for the job image writer's tests.
namespace mevo::testing::jobimage {

inline constexpr std::string_view kXmpIdentifier{"http://ns.adobe.com/xap/1.0/\0", 29};

// A gradient, so that re-encoded pixel data could not pass for the original. The format
// follows the file name's suffix (.jpg, .png, .tif, .bmp).
inline void writeImage(const std::filesystem::path& path, int width, int height) {
    startVips();
    const auto xyz = vips::VImage::xyz(width, height);
    (xyz.extract_band(0) + xyz.extract_band(1)).cast(VIPS_FORMAT_UCHAR).write_to_file(path.string().c_str());
}

inline std::string bytesOf(const std::filesystem::path& path) {
    auto bytes = readFile(path);
    if (!bytes) throw std::runtime_error("cannot read " + path.string());
    return *bytes;
}

inline void writeRaw(const std::filesystem::path& path, std::string_view bytes) {
    if (writeFileAtomically(path, bytes)) throw std::runtime_error("cannot write " + path.string());
}

// A marker segment: FF, the marker, the big-endian length (2 + payload), the payload.
inline std::string segment(unsigned char marker, std::string_view payload) {
    const std::size_t length = payload.size() + 2;
    std::string out{'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)};
    out += payload;
    return out;
}

inline std::string xmpSegment(std::string_view text) { return segment(0xE1, std::string(kXmpIdentifier) + std::string(text)); }

inline const std::string& jfifSegment() {
    static const std::string jfif = segment(0xE0, std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14));
    return jfif;
}

// A JPEG made by libvips (SOI, Exif APP1, tables, scan), with a JFIF APP0 put after SOI.
inline std::string jpegWithJfifAndExif(const std::filesystem::path& scratch) {
    writeImage(scratch, 64, 48);
    const std::string plain = bytesOf(scratch);
    if (plain.substr(0, 4) != "\xFF\xD8\xFF\xE1") {
        throw std::runtime_error("expected an Exif segment after SOI");
    }
    return plain.substr(0, 2) + jfifSegment() + plain.substr(2);
}

// Runs `work` with standard output captured and returns what was logged. Test failures
// print to standard output as well, so callers check the text once the capture is over.
template <typename Work>
std::string logOf(Work&& work) {
    LogCapture capture;
    work();
    return capture.text();
}

inline int occurrences(std::string_view text, std::string_view fragment) {
    int count = 0;
    for (auto at = text.find(fragment); at != std::string_view::npos; at = text.find(fragment, at + fragment.size())) {
        ++count;
    }
    return count;
}

}  // namespace mevo::testing::jobimage
