/*
 * Finds the segments of a JPEG and its picture size by hopping from one length field to the next.
 * One walk does the parsing and hands each segment to a callback, which can end it early; listing
 * the segments and finding the frame size are two such callbacks. Bytes come through a reader
 * function, so the same walk serves data in memory and any other source.
 */
#include "platform/JpegMarkers.h"

#include <cstring>

namespace mevo::jpeg {
namespace {

// The reader captures the view, not the bytes, so the memory behind it must outlive the reader.
ByteReader memoryReader(std::string_view bytes) {
    return [bytes](std::uint64_t offset, std::uint8_t* out, std::size_t count) {
        // Testing `offset` first keeps the subtraction from wrapping below zero, and `offset +
        // count` is not formed because it could overflow.
        if (offset > bytes.size() || count > bytes.size() - offset) return false;
        std::memcpy(out, bytes.data() + offset, count);
        return true;
    };
}

bool isStandalone(std::uint8_t marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9);
}

// A JPEG file may pad between segments with FF bytes; a long run of them is still bounded
// by the file's size, and this cap keeps a file of nothing but FF from costing one read
// per byte.
constexpr int kMaxFillBytes = 4096;

}  // namespace

bool isStartOfFrame(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool walkSegments(const ByteReader& read, std::uint64_t size, const std::function<WalkStep(const Segment&)>& visit) {
    std::uint8_t head[2];
    if (size < 2 || !read(0, head, 2) || head[0] != 0xFF || head[1] != kStartOfImage) return false;
    if (visit(Segment{kStartOfImage, 0, 0}) == WalkStep::stop) return true;
    std::uint64_t position = 2;
    while (true) {
        std::uint8_t byte = 0;
        if (!read(position, &byte, 1) || byte != 0xFF) return false;
        std::uint64_t markerOffset = position;
        std::uint8_t marker = 0xFF;
        for (int fill = 0; marker == 0xFF; ++fill) {
            if (fill > kMaxFillBytes || !read(position + 1, &marker, 1)) return false;
            // Each further FF moves the marker's start along, so the offset ends on the FF right
            // before the marker byte. With FF FF E1 at position 2, the segment starts at 3.
            if (marker == 0xFF) markerOffset = ++position;
        }
        if (marker == 0x00) return false;
        Segment segment{marker, markerOffset, 0};
        if (!isStandalone(marker)) {
            std::uint8_t lengthBytes[2];
            if (!read(markerOffset + 2, lengthBytes, 2)) return false;
            segment.length = (std::uint64_t{lengthBytes[0]} << 8) | lengthBytes[1];
            // A length below 2 could not cover its own two bytes. A segment at offset 2 with
            // length 16 ends at 20, where the next marker is expected.
            if (segment.length < 2 || segment.end() > size) return false;
        }
        if (visit(segment) == WalkStep::stop) return true;
        if (marker == kStartOfScan || marker == kEndOfImage) return true;
        position = segment.end();
    }
}

std::optional<std::vector<Segment>> segments(std::string_view bytes) {
    std::vector<Segment> found;
    const bool ok = walkSegments(memoryReader(bytes), bytes.size(), [&](const Segment& segment) {
        found.push_back(segment);
        return WalkStep::next;
    });
    if (!ok) return std::nullopt;
    return found;
}

std::optional<FrameSize> frameSize(const ByteReader& read, std::uint64_t size) {
    std::optional<FrameSize> result;
    bool malformedFrame = false;
    const bool ok = walkSegments(read, size, [&](const Segment& segment) {
        if (!isStartOfFrame(segment.marker)) return WalkStep::next;
        // precision (1), height (2), width (2), component count (1)
        std::uint8_t frame[5];
        // Six payload bytes are required although five are read: the component count belongs to
        // the header but is not used here.
        if (segment.payloadSize() < 6 || !read(segment.payloadOffset(), frame, 5)) {
            malformedFrame = true;
            return WalkStep::stop;
        }
        const std::uint32_t height = (std::uint32_t{frame[1]} << 8) | frame[2];
        const std::uint32_t width = (std::uint32_t{frame[3]} << 8) | frame[4];
        if (width > 0 && height > 0) result = FrameSize{width, height};
        return WalkStep::stop;
    });
    if (!ok || malformedFrame) return std::nullopt;
    return result;
}

std::optional<FrameSize> frameSize(std::string_view bytes) { return frameSize(memoryReader(bytes), bytes.size()); }

}  // namespace mevo::jpeg
