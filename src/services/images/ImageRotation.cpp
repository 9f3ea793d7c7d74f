/*
 * Reads the picture, turns it in memory and replaces the file only once the new bytes exist.
 */
#include "services/images/ImageRotation.h"

#include <sys/stat.h>

#include "platform/AtomicFile.h"
#include "platform/ImageTransforms.h"
#include "platform/Unicode.h"

namespace mevo {

bool rotateImageFile(const std::filesystem::path& file, int degrees) {
    QuarterTurn turn;
    switch (degrees) {
        case 90: turn = QuarterTurn::clockwise; break;
        case -90: turn = QuarterTurn::counterClockwise; break;
        case 180: turn = QuarterTurn::half; break;
        default: return false;
    }
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    // Checked ahead of the turn, so a file without a decodable size goes no further.
    if (!decodableImageSize(file)) return false;
    const std::string extension = file.extension().string();
    const auto format = unicode::toLower(extension) == ".png" ? RotatedFormat::png : RotatedFormat::jpeg;
    const auto rotated = rotatedImage(file, turn, format);
    if (!rotated.bytes) return false;
    // The write answers with a value on failure, hence the negation; the mask drops the file type
    // bits.
    return !writeFileAtomically(file, *rotated.bytes, info.st_mode & 07777).has_value();
}

}  // namespace mevo
