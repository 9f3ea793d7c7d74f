/*
 * Writes a JPEG whose one white corner shows its orientation and decodes images back into pixels.
 */
#include "support/MarkedImages.h"

#include <vector>

#include "platform/AtomicFile.h"
#include "platform/Vips.h"

namespace mevo::testing {

void writeMarkedJpeg(const std::filesystem::path& path, int width, int height) {
    startVips();
    // Adding 60 turns the black into grey but makes the pixels floats, hence the cast to 8 bits.
    // draw_rect paints in place, so the image first gets memory of its own.
    auto image = (vips::VImage::black(width, height, vips::VImage::option()->set("bands", 3)) + 60)
                     .cast(VIPS_FORMAT_UCHAR)
                     .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
                     .copy_memory();
    image.draw_rect(std::vector<double>{255, 255, 255}, 0, 0, 4, 4, vips::VImage::option()->set("fill", true));
    std::filesystem::create_directories(path.parent_path());
    image.write_to_file(path.c_str(), vips::VImage::option()->set("Q", 95));
}

vips::VImage loadImage(const std::filesystem::path& file) {
    startVips();
    const auto bytes = readFile(file).value();
    // Decoding is lazy and reads from bytes, so the pixels are copied out before that buffer goes.
    return vips::VImage::new_from_buffer(bytes.data(), bytes.size(), "").copy_memory();
}

}  // namespace mevo::testing
