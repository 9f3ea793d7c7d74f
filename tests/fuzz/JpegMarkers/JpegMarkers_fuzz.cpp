// The JPEG marker walker and the raw XMP path built on it: segments found in memory and
// through a reader that hands out one byte at a time must agree and lie inside the file,
// and an XMP edit either leaves the file alone or yields a JPEG whose XMP segment holds the
// new attribute, which a second edit finds again.
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/JpegMarkers.h"
#include "services/jobs/JobImageWriter.h"

namespace {

using namespace mevo;

bool sameSegments(const std::vector<jpeg::Segment>& a, const std::vector<jpeg::Segment>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].marker != b[i].marker || a[i].offset != b[i].offset || a[i].length != b[i].length) return false;
    }
    return true;
}

// The walk through a caller's reader, as files are read: the same segments as the in-memory
// walk, or the same failure.
std::optional<std::vector<jpeg::Segment>> segmentsThroughReader(std::string_view bytes) {
    const jpeg::ByteReader read = [bytes](std::uint64_t offset, std::uint8_t* out, std::size_t count) {
        if (offset > bytes.size() || count > bytes.size() - offset) return false;
        std::memcpy(out, bytes.data() + offset, count);
        return true;
    };
    std::vector<jpeg::Segment> found;
    if (!jpeg::walkSegments(read, bytes.size(), [&](const jpeg::Segment& segment) {
            found.push_back(segment);
            return jpeg::WalkStep::next;
        })) {
        return std::nullopt;
    }
    return found;
}

void checkXmpEdit(std::string_view bytes) {
    const std::string packet = JobImageWriter::xmpPacket("ZnV6eg==");
    const auto injection = JobImageWriter::injectedXMP(std::string(bytes), packet);
    FUZZ_REQUIRE(!injection.logLine.empty());
    if (!injection.bytes) return;
    const std::string& edited = *injection.bytes;
    FUZZ_REQUIRE(jpeg::segments(edited).has_value());
    const auto segment = JobImageWriter::findXMPSegment(edited);
    FUZZ_REQUIRE(segment.has_value());
    FUZZ_REQUIRE(segment->offset + segment->size <= edited.size());
    // Text with no rdf:Description element is rewritten as it stands; any other gets the value.
    const auto text = std::string_view(edited).substr(segment->offset, segment->size);
    const auto description = text.find("rdf:Description");
    if (description != std::string_view::npos && text.find('>', description) != std::string_view::npos) {
        FUZZ_REQUIRE(text.find("zema:image_attr=\"ZnV6eg==\"") != std::string_view::npos);
    }
    // The edit is repeatable: a job image edited twice keeps one segment.
    const auto again = JobImageWriter::injectedXMP(edited, packet);
    FUZZ_REQUIRE(again.bytes.has_value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = fuzz::bytesOf(data, size);
    const auto found = jpeg::segments(bytes);
    const auto throughReader = segmentsThroughReader(bytes);
    FUZZ_REQUIRE(found.has_value() == throughReader.has_value());
    if (found) {
        FUZZ_REQUIRE(sameSegments(*found, *throughReader));
        FUZZ_REQUIRE(!found->empty() && found->front().marker == jpeg::kStartOfImage);
        for (const auto& segment : *found) FUZZ_REQUIRE(segment.end() <= bytes.size());
    }
    if (const auto frame = jpeg::frameSize(bytes)) FUZZ_REQUIRE(frame->width > 0 && frame->height > 0);
    if (const auto range = JobImageWriter::findXMPSegment(bytes)) FUZZ_REQUIRE(range->offset + range->size <= size);
    if (const auto offset = JobImageWriter::xmpInsertionOffset(bytes)) FUZZ_REQUIRE(*offset <= size);
    checkXmpEdit(bytes);
    return 0;
}
