/*
 * Generates plain grey images with libvips, encodes them in memory and writes the bytes to disk.
 * The file writers go through writeBytes(), which creates the parent folders first and throws if
 * the stream has failed.
 */
#include "support/TestImages.h"

#include <fstream>
#include <stdexcept>

#include <vips/vips8>

#include "platform/Vips.h"

namespace mevo::testing {
namespace {

vips::VImage grey(int width, int height) {
    startVips();
    // Every pixel of the single band is 0 + 128, a mid grey.
    return vips::VImage::black(width, height) + 128;
}

std::string saveToBuffer(const vips::VImage& image, const char* suffix) {
    void* buffer = nullptr;
    size_t size = 0;
    // The addition widens the pixel format, so it is cast back to 8 bits. The suffix picks the
    // encoder: ".png" gives PNG.
    image.cast(VIPS_FORMAT_UCHAR).write_to_buffer(suffix, &buffer, &size);
    std::string bytes(static_cast<const char*>(buffer), size);
    // libvips allocates the buffer with GLib, so g_free releases it once the bytes are copied.
    g_free(buffer);
    return bytes;
}

}  // namespace

std::string jpegBytes(int width, int height) { return saveToBuffer(grey(width, height), ".jpg"); }
std::string pngBytes(int width, int height) { return saveToBuffer(grey(width, height), ".png"); }

void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void writeJpeg(const std::filesystem::path& path, int width, int height) { writeBytes(path, jpegBytes(width, height)); }
void writePng(const std::filesystem::path& path, int width, int height) { writeBytes(path, pngBytes(width, height)); }
void writeTiff(const std::filesystem::path& path, int width, int height) {
    writeBytes(path, saveToBuffer(grey(width, height), ".tif"));
}

}  // namespace mevo::testing
