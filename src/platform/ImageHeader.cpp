/*
 * Finds the pixel size of an image file from its first bytes. readPixelSize opens the file, lets
 * HeaderReader load the first block, and picks a parser by the signature found there. JPEG and PNG
 * are parsed from the bytes already read, with further reads for a long JPEG header, while TIFF
 * and BMP are opened again by path through libvips. Each failure on the way ends as nullopt.
 */
#include "platform/ImageHeader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <vips/vips8>

#include "platform/FileDescriptor.h"
#include "platform/JpegMarkers.h"
#include "platform/Vips.h"

namespace mevo {
namespace {

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);

// Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 would overflow
// a signed int. The bytes 00 00 02 80 give 640.
std::uint32_t bigEndian32(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

// The explicit length of 4 keeps the zero bytes, at which a plain literal would be cut short. The
// pairs are little-endian and big-endian, first for classic TIFF and then for BigTIFF.
bool isTiff(std::string_view head) {
    return head.starts_with(std::string_view("II*\0", 4)) || head.starts_with(std::string_view("MM\0*", 4)) ||
           head.starts_with(std::string_view("II+\0", 4)) || head.starts_with(std::string_view("MM\0+", 4));
}

bool isBmp(std::string_view head) { return head.starts_with("BM"); }

// Serves reads from the first block of the file and falls back to pread beyond it, so a
// usual JPEG header costs one read while a long run of APP segments still works.
class HeaderReader {
public:
    HeaderReader(int fd, std::uint64_t size) : fd_(fd), size_(size) {
        head_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size, kBlock)));
        // The second resize trims the block to what was really read, so a failed read leaves an
        // empty head that matches no signature.
        head_.resize(readAt(0, reinterpret_cast<std::uint8_t*>(head_.data()), head_.size()));
    }

    std::string_view head() const { return head_; }

    bool read(std::uint64_t offset, std::uint8_t* out, std::size_t count) const {
        // Subtracting instead of adding keeps a huge offset from wrapping round. With size 100 and
        // offset 90, a count of 20 fails because only 10 bytes are left.
        if (offset > size_ || count > size_ - offset) return false;
        if (offset + count <= head_.size()) {
            std::memcpy(out, head_.data() + offset, count);
            return true;
        }
        return readAt(offset, out, count) == count;
    }

private:
    static constexpr std::uint64_t kBlock = 16 * 1024;

    // Returns how many bytes arrived, which is fewer than `count` at the end of the file or on an
    // error.
    std::size_t readAt(std::uint64_t offset, std::uint8_t* out, std::size_t count) const {
        std::size_t total = 0;
        while (total < count) {
            const ssize_t got = ::pread(fd_, out + total, count - total, static_cast<off_t>(offset + total));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            total += static_cast<std::size_t>(got);
        }
        return total;
    }

    int fd_;
    std::uint64_t size_;
    std::string head_;
};

std::optional<PixelSize> vipsHeaderSize(const std::filesystem::path& path) {
    try {
        startVips();
        const auto image = vips::VImage::new_from_file(path.c_str(),
                                                       vips::VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
        if (image.width() <= 0 || image.height() <= 0) return std::nullopt;
        return PixelSize{static_cast<std::uint32_t>(image.width()), static_cast<std::uint32_t>(image.height())};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<PixelSize> pngPixelSize(std::string_view bytes) {
    // 24 bytes cover the signature (8), the chunk's length and type (4 + 4) and both sides (4 +
    // 4), so the reads below stay inside `bytes`.
    if (bytes.size() < 24 || !bytes.starts_with(kPngSignature)) return std::nullopt;
    const auto* chunk = reinterpret_cast<const unsigned char*>(bytes.data()) + 8;
    if (bigEndian32(chunk) != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0) return std::nullopt;
    const std::uint32_t width = bigEndian32(chunk + 8);
    const std::uint32_t height = bigEndian32(chunk + 12);
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) return std::nullopt;
    return PixelSize{width, height};
}

std::optional<PixelSize> readPixelSize(const std::filesystem::path& path) {
    // Non-blocking so a FIFO with an image's name never stalls the caller.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file) return std::nullopt;
    struct stat info {};
    // Checked on the open descriptor, so the answer concerns the very file that is read, even if
    // the path is replaced meanwhile.
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) return std::nullopt;
    const HeaderReader reader(file.get(), static_cast<std::uint64_t>(info.st_size));
    const std::string_view head = reader.head();
    if (head.starts_with("\xFF\xD8")) {
        const auto frame = jpeg::frameSize(
            [&reader](std::uint64_t offset, std::uint8_t* out, std::size_t count) { return reader.read(offset, out, count); },
            static_cast<std::uint64_t>(info.st_size));
        if (!frame) return std::nullopt;
        return PixelSize{frame->width, frame->height};
    }
    if (head.starts_with(kPngSignature)) return pngPixelSize(head);
    if (isTiff(head) || isBmp(head)) return vipsHeaderSize(path);
    return std::nullopt;
}

}  // namespace mevo
