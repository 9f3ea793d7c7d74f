/*
 * Builds small JPEG byte strings from a start marker, length-prefixed segments and a scan, then
 * checks what the jpeg functions report about them. Offsets and lengths, the frame's size and the
 * early stop are checked on such strings, and one picture from the test support code checks the
 * walk and the size together. The builders write sizes high byte first, as JPEG does, so the
 * expected offsets can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/JpegMarkers.h"
#include "support/TestImages.h"

namespace mevo {
namespace {

std::string segment(unsigned char marker, const std::string& payload) {
    // The length field counts its own two bytes but not the marker: a 14-byte payload gives 16,
    // written as 00 10.
    const std::size_t length = payload.size() + 2;
    std::string out{'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)};
    return out + payload;
}

// precision 8, height, width, one component
std::string frame(int width, int height, unsigned char marker = 0xC0) {
    // Height comes before width in a frame header: 640 by 480 becomes 01 E0 02 80.
    const std::string payload{'\x08',
                              static_cast<char>(height >> 8), static_cast<char>(height & 0xFF),
                              static_cast<char>(width >> 8),  static_cast<char>(width & 0xFF),
                              '\x01', '\x01', '\x11', '\x00'};
    return segment(marker, payload);
}

const std::string kSoi("\xFF\xD8", 2);
const std::string kEoi("\xFF\xD9", 2);
// The explicit 14 keeps the zero bytes; without it the string would end after JFIF.
const std::string kApp0 = segment(0xE0, std::string("JFIF\0\x01\x02\0\0\x01\0\x01\0\0", 14));
// The two bytes after the segment stand for picture data, which no length field covers.
const std::string kScan = segment(0xDA, std::string("\x01\x01\x00\x00\x3F\x00", 6)) + "\x12\x34";

TEST(JpegMarkersTest, ARealFileHasItsSizeAndEndsTheWalkAtTheScan) {
    const std::string bytes = testing::jpegBytes(37, 23);
    const auto size = jpeg::frameSize(bytes);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 37u);
    EXPECT_EQ(size->height, 23u);
    const auto found = jpeg::segments(bytes);
    ASSERT_TRUE(found);
    ASSERT_GE(found->size(), 3u);
    EXPECT_EQ(found->front().marker, jpeg::kStartOfImage);
    EXPECT_EQ(found->back().marker, jpeg::kStartOfScan);
    // Starts at 1 since the start marker carries no length, and stops one short so that i + 1
    // stays in range.
    for (std::size_t i = 1; i + 1 < found->size(); ++i) {
        EXPECT_EQ((*found)[i].end(), (*found)[i + 1].offset) << "segments follow one another";
    }
}

TEST(JpegMarkersTest, SegmentsCarryOffsetsLengthsAndPayloads) {
    const std::string bytes = kSoi + kApp0 + frame(640, 480) + kScan;
    const auto found = jpeg::segments(bytes).value();
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[1].marker, jpeg::kApp0);
    // APP0 follows the two-byte start marker. Its own marker and length take four bytes, so the
    // payload begins at 2 + 4 = 6, and the segment ends at 2 + 2 + 16 = 20, where the frame
    // begins.
    EXPECT_EQ(found[1].offset, 2u);
    EXPECT_EQ(found[1].length, 16u);
    EXPECT_EQ(found[1].payloadOffset(), 6u);
    EXPECT_EQ(found[1].payloadSize(), 14u);
    EXPECT_EQ(bytes.substr(found[1].payloadOffset(), 4), "JFIF");
    EXPECT_EQ(found[2].offset, found[1].end());
    EXPECT_TRUE(jpeg::isStartOfFrame(found[2].marker));
}

TEST(JpegMarkersTest, FrameSizeCases) {
    const struct {
        const char* name;
        std::string bytes;
        std::optional<std::pair<unsigned, unsigned>> size;
    } cases[] = {
        {"baseline", kSoi + kApp0 + frame(640, 480) + kScan, std::pair{640u, 480u}},
        {"progressive", kSoi + frame(4000, 3000, 0xC2) + kScan, std::pair{4000u, 3000u}},
        {"fill bytes before a marker", kSoi + "\xFF\xFF" + frame(10, 20) + kScan, std::pair{10u, 20u}},
        {"restart marker between segments", kSoi + "\xFF\xD0" + frame(3, 4) + kScan, std::pair{3u, 4u}},
        {"DHT is no frame", kSoi + segment(0xC4, "xx") + frame(5, 6) + kScan, std::pair{5u, 6u}},
        {"not a JPEG", std::string("\x89PNG\r\n\x1a\n", 8), std::nullopt},
        {"only SOI", kSoi, std::nullopt},
        {"segment longer than the file", kSoi + segment(0xE1, "abc").substr(0, 5), std::nullopt},
        {"length below two", kSoi + std::string("\xFF\xE1\x00\x01", 4) + frame(5, 6), std::nullopt},
        {"garbage between segments", kSoi + kApp0 + "junk" + frame(5, 6), std::nullopt},
        {"marker byte 00", kSoi + std::string("\xFF\x00", 2) + frame(5, 6), std::nullopt},
        {"end of image before a frame", kSoi + kApp0 + kEoi + frame(5, 6), std::nullopt},
        {"scan before a frame", kSoi + kScan + frame(5, 6), std::nullopt},
        {"frame payload too short", kSoi + segment(0xC0, std::string("\x08\x00\x10", 3)) + kScan, std::nullopt},
        {"height left to a DNL segment", kSoi + frame(64, 0) + kScan, std::nullopt},
        {"zero width", kSoi + frame(0, 64) + kScan, std::nullopt},
        {"endless fill bytes", kSoi + std::string(100'000, '\xFF'), std::nullopt},
    };
    // A frame behind a scan or an end marker gives no size, so the search must not go past either.
    // The segment longer than the file claims length 5 but keeps one payload byte of three.
    for (const auto& c : cases) {
        const auto size = jpeg::frameSize(c.bytes);
        if (!c.size) {
            EXPECT_FALSE(size) << c.name;
            continue;
        }
        ASSERT_TRUE(size) << c.name;
        EXPECT_EQ(size->width, c.size->first) << c.name;
        EXPECT_EQ(size->height, c.size->second) << c.name;
    }
}

TEST(JpegMarkersTest, AReaderCanStopTheWalkEarly) {
    const std::string bytes = kSoi + kApp0 + frame(640, 480) + kScan;
    int visited = 0;
    const bool ok = jpeg::walkSegments(
        [&bytes](std::uint64_t offset, std::uint8_t* out, std::size_t count) {
            // Refuses a read that would run past the end; copy alone would hand over fewer bytes
            // without saying so.
            if (offset + count > bytes.size()) return false;
            bytes.copy(reinterpret_cast<char*>(out), count, offset);
            return true;
        },
        bytes.size(),
        [&visited](const jpeg::Segment& segment) {
            ++visited;
            return segment.marker == jpeg::kApp0 ? jpeg::WalkStep::stop : jpeg::WalkStep::next;
        });
    EXPECT_TRUE(ok);
    // The start marker and APP0 were visited, the frame after them was not. Stopping early still
    // counts as success.
    EXPECT_EQ(visited, 2);
}

}  // namespace
}  // namespace mevo
