/*
 * Reads a zip's central directory without touching the entries' data. readDirectory searches the
 * file's tail for the end record, moves on to the ZIP64 record when a field there is saturated,
 * and checks the stated count, size and offset before it allocates by them. It then loads the
 * directory in one read and walks its records, with applyZip64 filling in sizes too large for 32
 * bits. Numbers are decoded by little(), which checks no bounds, so each caller makes sure of the
 * length first.
 */
#include "platform/ZipDirectory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/FileDescriptor.h"

namespace mevo::zip {
namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kEnd64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kEnd64Signature = 0x06064b50;
constexpr std::uint32_t kEntrySignature = 0x02014b50;
// Lengths of the records' fixed parts. An entry's name, extra field and comment follow its 46
// bytes.
constexpr std::size_t kEndBytes = 22;
constexpr std::size_t kEnd64LocatorBytes = 20;
constexpr std::size_t kEnd64Bytes = 56;
constexpr std::size_t kEntryBytes = 46;
constexpr std::size_t kLongestComment = 0xFFFF;
// Bounds the memory taken for a directory, whose size is the archive's own claim.
constexpr std::uint64_t kLargestDirectory = 64ULL << 20;
constexpr std::uint16_t kZip64Extra = 0x0001;

// Takes the highest byte first: 0x34 0x12 with width 2 gives 0x1234. Without the unsigned cast, a
// byte of 0x80 or more could be sign-extended and spoil the higher bits. The caller guarantees
// that at + width lies within `bytes`.
std::uint64_t little(const std::string& bytes, std::size_t at, int width) {
    std::uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Repeats pread until `size` bytes are in, since one call may return fewer. Reaching the end of
// the file early is a failure, so an offset past the end yields false.
bool readAt(int fd, std::uint64_t offset, std::size_t size, std::string& into) {
    into.assign(size, '\0');
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, into.data() + done, size - done, static_cast<off_t>(offset + done));
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

// The end record's claims. The brace initialisers in readDirectory rely on this field order.
struct Directory {
    std::uint64_t entries = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
};

// The ZIP64 sizes of one entry: the extra field carries, in order, each size whose 32-bit
// field holds 0xFFFFFFFF.
bool applyZip64(const std::string& extra, DirectoryEntry& entry, bool wideUncompressed, bool wideCompressed) {
    // Each extra field is a 2-byte id and a 2-byte length followed by that many bytes; fields with
    // other ids are stepped over.
    for (std::size_t at = 0; at + 4 <= extra.size();) {
        const auto id = little(extra, at, 2);
        const auto length = little(extra, at + 2, 2);
        if (at + 4 + length > extra.size()) return false;
        if (id == kZip64Extra) {
            std::size_t field = at + 4;
            const std::size_t end = field + length;
            if (wideUncompressed) {
                // The sizes are packed without gaps: if both are wide, the compressed size starts
                // 8 bytes in, and if it alone is wide, it starts at 0.
                if (field + 8 > end) return false;
                entry.uncompressedSize = little(extra, field, 8);
                field += 8;
            }
            if (wideCompressed) {
                if (field + 8 > end) return false;
                entry.compressedSize = little(extra, field, 8);
            }
            return true;
        }
        at += 4 + length;
    }
    // Without a ZIP64 field the entry is sound only if neither size was saturated.
    return !wideUncompressed && !wideCompressed;
}

}  // namespace

std::variant<std::vector<DirectoryEntry>, std::string> readDirectory(const std::filesystem::path& archive,
                                                                     std::size_t maxEntries) {
    FileDescriptor file(::open(archive.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file) return std::string("cannot open the archive");
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::string("cannot open the archive");
    const auto fileSize = static_cast<std::uint64_t>(info.st_size);
    if (fileSize < kEndBytes) return std::string("not a zip archive");

    // The comment after the end record has a 16-bit length, so the record starts at most 22 +
    // 65,535 = 65,557 bytes before the end. A smaller file is read whole.
    const std::uint64_t tailSize = std::min<std::uint64_t>(fileSize, kEndBytes + kLongestComment);
    std::string tail;
    if (!readAt(file.get(), fileSize - tailSize, static_cast<std::size_t>(tailSize), tail)) {
        return std::string("cannot read the archive");
    }
    std::size_t end = std::string::npos;
    // Runs from the last place where 22 bytes still fit down to 0: a tail of 100 bytes is tested
    // from 78. The size check above keeps the subtraction from wrapping.
    for (std::size_t at = tail.size() - kEndBytes + 1; at-- > 0;) {
        if (little(tail, at, 4) == kEndSignature) {
            end = at;
            break;
        }
    }
    if (end == std::string::npos) return std::string("not a zip archive");
    Directory directory{little(tail, end + 10, 2), little(tail, end + 12, 4), little(tail, end + 16, 4)};

    const std::uint64_t endOffset = fileSize - tailSize + end;
    if (directory.entries == 0xFFFF || directory.size == 0xFFFFFFFF || directory.offset == 0xFFFFFFFF) {
        std::string locator;
        // Tested first, as the locator sits directly before the end record and the subtraction
        // would wrap in a shorter file.
        if (endOffset < kEnd64LocatorBytes ||
            !readAt(file.get(), endOffset - kEnd64LocatorBytes, kEnd64LocatorBytes, locator) ||
            little(locator, 0, 4) != kEnd64LocatorSignature) {
            return std::string("the archive's directory cannot be read");
        }
        std::string end64;
        if (!readAt(file.get(), little(locator, 8, 8), kEnd64Bytes, end64) || little(end64, 0, 4) != kEnd64Signature) {
            return std::string("the archive's directory cannot be read");
        }
        directory = {little(end64, 32, 8), little(end64, 40, 8), little(end64, 48, 8)};
    }
    // Must come before reserve(), which allocates by this count.
    if (directory.entries > maxEntries) return "more than " + std::to_string(maxEntries) + " entries";
    // The offset is compared before it is subtracted, so a huge one cannot wrap and let the size
    // through.
    if (directory.size > kLargestDirectory || directory.offset > fileSize || directory.size > fileSize - directory.offset) {
        return std::string("the archive's directory cannot be read");
    }

    std::string bytes;
    if (!readAt(file.get(), directory.offset, static_cast<std::size_t>(directory.size), bytes)) {
        return std::string("cannot read the archive");
    }
    std::vector<DirectoryEntry> entries;
    entries.reserve(static_cast<std::size_t>(directory.entries));
    std::size_t at = 0;
    for (std::uint64_t n = 0; n < directory.entries; ++n) {
        if (at + kEntryBytes > bytes.size() || little(bytes, at, 4) != kEntrySignature) {
            return std::string("the archive's directory cannot be read");
        }
        const auto nameLength = little(bytes, at + 28, 2);
        const auto extraLength = little(bytes, at + 30, 2);
        const auto commentLength = little(bytes, at + 32, 2);
        const std::size_t next = at + kEntryBytes + nameLength + extraLength + commentLength;
        if (next > bytes.size()) return std::string("the archive's directory cannot be read");
        DirectoryEntry entry{bytes.substr(at + kEntryBytes, nameLength), little(bytes, at + 20, 4), little(bytes, at + 24, 4)};
        // Both flags are taken before applyZip64 overwrites the sizes they are read from.
        const bool wideCompressed = entry.compressedSize == 0xFFFFFFFF;
        const bool wideUncompressed = entry.uncompressedSize == 0xFFFFFFFF;
        if (!applyZip64(bytes.substr(at + kEntryBytes + nameLength, extraLength), entry, wideUncompressed, wideCompressed)) {
            return std::string("the archive's directory cannot be read");
        }
        entries.push_back(std::move(entry));
        at = next;
    }
    return entries;
}

}  // namespace mevo::zip
