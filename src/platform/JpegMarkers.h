#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

// The marker structure of a JPEG file (ITU T.81 B.1), read without decoding anything.
//
// A file is SOI (FF D8) followed by segments: FF, optional FF fill bytes, a marker byte and,
// except for the standalone markers (TEM, RST0-7, SOI, EOI), a two-byte big-endian length
// that counts itself but not the marker. Entropy-coded data follows SOS, so a walk stops
// there. Every length is checked against the bytes available: a segment that claims more
// than the file holds, a length below 2, or a marker byte of 00 ends the walk as malformed.
namespace mevo::jpeg {

struct Segment {
    std::uint8_t marker = 0;     // the byte after FF (E1 for APP1, DA for SOS, ...)
    std::uint64_t offset = 0;    // of the FF that starts the marker (after any fill bytes)
    std::uint64_t length = 0;    // the length field (2 + payload); 0 for standalone markers
    std::uint64_t payloadOffset() const { return offset + (length ? 4 : 2); }
    std::uint64_t payloadSize() const { return length ? length - 2 : 0; }
    std::uint64_t end() const { return offset + 2 + length; }  // first byte after the segment
};

inline constexpr std::uint8_t kStartOfImage = 0xD8;
inline constexpr std::uint8_t kEndOfImage = 0xD9;
inline constexpr std::uint8_t kStartOfScan = 0xDA;
inline constexpr std::uint8_t kApp0 = 0xE0;
inline constexpr std::uint8_t kApp1 = 0xE1;

// Start-of-frame markers: C0-CF except DHT (C4), JPG (C8) and DAC (CC).
bool isStartOfFrame(std::uint8_t marker);

// Reads `count` bytes at `offset` into `out`; false when they are not all there.
using ByteReader = std::function<bool(std::uint64_t offset, std::uint8_t* out, std::size_t count)>;

enum class WalkStep { next, stop };

// Calls `visit` for SOI and every following segment in file order, through SOS or EOI at
// the latest. Returns false when the data is no JPEG or a segment is malformed before
// `visit` stopped the walk or SOS/EOI was reached. `size` is the total number of bytes.
bool walkSegments(const ByteReader& read, std::uint64_t size, const std::function<WalkStep(const Segment&)>& visit);

// The segments of an in-memory file, SOI through SOS (or EOI); nullopt when malformed.
std::optional<std::vector<Segment>> segments(std::string_view bytes);

struct FrameSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Width and height from the first start-of-frame segment, as stored (no orientation
// applied). nullopt when malformed, when no frame comes before SOS, or when a side is 0
// (a height defined later by a DNL segment is not read).
std::optional<FrameSize> frameSize(const ByteReader& read, std::uint64_t size);
std::optional<FrameSize> frameSize(std::string_view bytes);

}  // namespace mevo::jpeg
