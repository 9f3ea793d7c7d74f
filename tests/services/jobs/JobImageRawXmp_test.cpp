/*
 * Checks the byte-level XMP editing of JobImageWriter: the packet text, the search for an XMP
 * segment or for the place of a new one, and the change made to a JPEG on disk. Inputs are built
 * by splicing marker segments into a small libvips JPEG, so the expected offsets follow from the
 * segment sizes. The tests write those bytes into a temporary home, run injectXMP under log
 * capture, then compare the whole file and the logged text. Both are needed because a refused
 * injection does not throw: it logs an error and leaves the bytes alone.
 */
#include <gtest/gtest.h>

#include "platform/JpegMarkers.h"
#include "services/jobs/JobImageFixtures.h"
#include "services/jobs/JobImageWriter.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

using namespace testing::jobimage;

const std::string kNamespace(kZemaXmpNamespace);

// The range covers marker, length and payload, so its size must be the stored length plus 2, and
// the text starts 4 + 29 = 33 bytes in. For "<x/>" the length is 35 and the size 37, which leaves
// 4 bytes of text. With no segment, the placeholder makes the caller's comparison fail with a
// readable message.
std::string xmpTextOf(const std::string& jpeg) {
    const auto range = JobImageWriter::findXMPSegment(jpeg);
    if (!range) return "<no XMP segment>";
    // The casts matter where char is signed: a byte of 0x80 or more would be sign-extended and
    // spoil the combined length.
    const std::size_t length = (std::size_t(static_cast<unsigned char>(jpeg[range->offset + 2])) << 8) |
                               static_cast<unsigned char>(jpeg[range->offset + 3]);
    EXPECT_EQ(range->size, length + 2);
    return jpeg.substr(range->offset + 4 + kXmpIdentifier.size(), range->size - 4 - kXmpIdentifier.size());
}

// The same file with its XMP segment's text replaced.
std::string withXmpText(const std::string& jpeg, std::string_view text) {
    const auto range = JobImageWriter::findXMPSegment(jpeg);
    if (!range) throw std::runtime_error("no XMP segment");
    // xmpSegment works out the length again, so the new text may be shorter or longer than the
    // old; the bytes on both sides are carried over as they were.
    return jpeg.substr(0, range->offset) + xmpSegment(text) + jpeg.substr(range->offset + range->size);
}

class JobImageRawXmpTest : public ::testing::Test {
protected:
    std::filesystem::path file(const char* name) const { return home_.path() / name; }
    // Goes through scratch.jpg in the temporary home, which a further call in the same test
    // overwrites.
    std::string jpeg() const { return jpegWithJfifAndExif(home_.path() / "scratch.jpg"); }
    testing::TempHome home_;
};

// Compares the packet as one string, so an added line break, padding or reordered attribute fails.
// The begin value is the UTF-8 byte order mark, and the sample value holds +, / and = to show that
// they go into the attribute unescaped.
TEST_F(JobImageRawXmpTest, PacketIsOneExactLine) {
    const std::string expected =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"ZEMA Kiosk Mevo 1.0\">"
        "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
        "<rdf:Description rdf:about=\"\" xmlns:zema=\"" + kNamespace + "\" zema:image_attr=\"QUJD+/==\"/>"
        "</rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
    EXPECT_EQ(JobImageWriter::xmpPacket("QUJD+/=="), expected);
}

TEST_F(JobImageRawXmpTest, NewSegmentGoesAfterJfifAndBeforeExif) {
    const std::string original = jpeg();
    writeRaw(file("a.jpg"), original);
    const std::string packet = JobImageWriter::xmpPacket("bmV3");
    const std::string logged = logOf([&] { JobImageWriter::injectXMP(file("a.jpg"), packet); });
    EXPECT_NE(logged.find("XMP created new XMP packet"), std::string::npos) << logged;

    const std::string written = bytesOf(file("a.jpg"));
    // SOI takes 2 bytes and the JFIF segment 4 + 14 = 18, so the new segment must start at offset
    // 20.
    const std::size_t at = 2 + jfifSegment().size();
    ASSERT_EQ(written.substr(0, at), original.substr(0, at));
    EXPECT_EQ(written.substr(at, 2), "\xFF\xE1");
    const std::size_t length = (std::size_t(static_cast<unsigned char>(written[at + 2])) << 8) |
                               static_cast<unsigned char>(written[at + 3]);
    // The length counts its own 2 bytes and the 29-byte identifier besides the packet, but not the
    // 2 marker bytes.
    EXPECT_EQ(length, 31 + packet.size());
    EXPECT_EQ(written.substr(at + 4, kXmpIdentifier.size()), kXmpIdentifier);
    EXPECT_EQ(written.substr(at + 4 + kXmpIdentifier.size(), packet.size()), packet);
    // Exif and everything after it follow unchanged.
    EXPECT_EQ(written.substr(at + 2 + length), original.substr(at));
    EXPECT_EQ(written.substr(at + 2 + length + 4, 6), std::string("Exif\0\0", 6));
    EXPECT_TRUE(jpeg::segments(written).has_value());
}

// An existing segment is edited in place: of the packet handed in, just the zema declaration and
// attribute reach the old text. An old value is removed wherever it stands in the element, and the
// new one goes last, before the closing > or />. Text without rdf:Description stays the same,
// though the success line is still logged.
TEST_F(JobImageRawXmpTest, ExistingXmpGetsOneDeclarationAndOneAttribute) {
    struct Case {
        const char* name;
        std::string before;
        std::string after;
    };
    const std::string declaration = " xmlns:zema=\"" + kNamespace + "\"";
    const Case cases[] = {
        {"empty element with an old value",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF><rdf:Description rdf:about=\"\"" + declaration +
             " zema:image_attr=\"old+value=\"/></rdf:RDF></x:xmpmeta>",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF><rdf:Description rdf:about=\"\"" + declaration +
             " zema:image_attr=\"bmV3\"/></rdf:RDF></x:xmpmeta>"},
        {"element with content and other namespaces",
         "<rdf:RDF><rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
         "<dc:format>image/jpeg</dc:format></rdf:Description></rdf:RDF>",
         "<rdf:RDF><rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"" + declaration +
             " zema:image_attr=\"bmV3\"><dc:format>image/jpeg</dc:format></rdf:Description></rdf:RDF>"},
        {"old value elsewhere in the element",
         "<rdf:Description zema:image_attr=\"old\" rdf:about=\"\"" + declaration + "></rdf:Description>",
         "<rdf:Description rdf:about=\"\"" + declaration + " zema:image_attr=\"bmV3\"></rdf:Description>"},
        {"no rdf:Description", "<x:xmpmeta>nothing here</x:xmpmeta>", "<x:xmpmeta>nothing here</x:xmpmeta>"},
    };
    for (const auto& c : cases) {
        const std::string original = jpeg();
        const std::string withXmp = original.substr(0, 2) + xmpSegment(c.before) + original.substr(2);
        writeRaw(file("b.jpg"), withXmp);
        const std::string logged =
            logOf([&] { JobImageWriter::injectXMP(file("b.jpg"), JobImageWriter::xmpPacket("bmV3")); });
        const std::string written = bytesOf(file("b.jpg"));
        EXPECT_EQ(xmpTextOf(written), c.after) << c.name;
        // Comparing whole files shows that the segment kept its position and that its length field
        // matches the new text.
        EXPECT_EQ(written, withXmpText(withXmp, c.after)) << c.name;
        EXPECT_NE(logged.find("XMP injected zema attr into existing XMP (" + std::to_string(c.after.size()) +
                              " bytes)"),
                  std::string::npos)
            << c.name << "\n" << logged;
        // The case without rdf:Description gains no attribute, so counting there would give 0.
        if (c.after.find("rdf:Description") != std::string::npos) {
            EXPECT_EQ(occurrences(c.after, "xmlns:zema="), 1) << c.name;
            EXPECT_EQ(occurrences(c.after, "zema:image_attr="), 1) << c.name;
        }
    }
}

// Every case must end with the same bytes and exactly one ERROR line, without an exception.
TEST_F(JobImageRawXmpTest, AnythingThatDoesNotFitLeavesTheFileAsItWas) {
    const std::string base = jpeg();
    // A segment holds at most 65535 - 2 - 29 = 65504 bytes of text. The tags take 30 + 18 = 48
    // bytes and the filler 65444, so this text is 65492 bytes and fits, but the 12 bytes left are
    // too few even for an empty xmlns:zema declaration.
    const std::string bigText = "<rdf:Description rdf:about=\"\">" + std::string(65504 - 60, 'x') + "</rdf:Description>";
    ASSERT_LE(bigText.size(), 65504u);
    std::string lengthPastEnd = base;
    lengthPastEnd.insert(2, "\xFF\xE1\xFF\xF0" + std::string(kXmpIdentifier) + "<x/>");
    // Cuts the file to 139 bytes, while the inserted segment claims a length of 0xFFF0 = 65520.
    lengthPastEnd.resize(2 + 4 + 29 + 4 + 100);

    struct Case {
        const char* name;
        std::string bytes;
        std::string packet;
        const char* logLine;
    };
    const Case cases[] = {
        {"PNG", [&] {
             writeImage(file("p.png"), 8, 8);
             return bytesOf(file("p.png"));
         }(),
         JobImageWriter::xmpPacket("bmV3"), "ERROR XMP raw injection skipped: "},
        {"TIFF", [&] {
             writeImage(file("p.tif"), 8, 8);
             return bytesOf(file("p.tif"));
         }(),
         JobImageWriter::xmpPacket("bmV3"), "ERROR XMP raw injection skipped: "},
        {"empty file", "", JobImageWriter::xmpPacket("bmV3"), "ERROR XMP raw injection skipped: "},
        {"SOI alone", "\xFF\xD8", JobImageWriter::xmpPacket("bmV3"), "ERROR XMP raw injection skipped: "},
        {"segment length past the end", lengthPastEnd, JobImageWriter::xmpPacket("bmV3"),
         "ERROR XMP raw injection skipped: "},
        {"identifier at the segment's end", base.substr(0, 2) + xmpSegment("") + base.substr(2),
         JobImageWriter::xmpPacket("bmV3"), "ERROR XMP raw injection skipped: "},
        {"XMP text that would grow too large", base.substr(0, 2) + xmpSegment(bigText) + base.substr(2),
         JobImageWriter::xmpPacket("bmV3"), "ERROR XMP raw injection skipped: "},
        {"new packet too large", base, JobImageWriter::xmpPacket(std::string(65504, 'A')),
         "ERROR XMP raw injection skipped: "},
        {"XMP text not UTF-8", base.substr(0, 2) + xmpSegment("<rdf:Description \xC3/>") + base.substr(2),
         JobImageWriter::xmpPacket("bmV3"), "ERROR XMP could not decode XMP XML as UTF-8"},
    };
    for (const auto& c : cases) {
        // The name ends in .jpg for the PNG and TIFF bytes as well, so the suffix cannot be what
        // gets them refused.
        writeRaw(file("c.jpg"), c.bytes);
        std::string logged;
        EXPECT_NO_THROW(logged = logOf([&] { JobImageWriter::injectXMP(file("c.jpg"), c.packet); })) << c.name;
        EXPECT_EQ(bytesOf(file("c.jpg")), c.bytes) << c.name;
        EXPECT_EQ(occurrences(logged, c.logLine), 1) << c.name << "\n" << logged;
        // Together with the check above, this proves that the expected line is the sole error.
        EXPECT_EQ(occurrences(logged, "ERROR"), 1) << c.name << "\n" << logged;
    }
}

// A missing file is thrown to the caller instead of being logged as a skipped injection, and no
// file is created.
TEST_F(JobImageRawXmpTest, MissingFileIsAFileError) {
    EXPECT_THROW(JobImageWriter::injectXMP(file("missing.jpg"), "x"), std::filesystem::filesystem_error);
    EXPECT_FALSE(std::filesystem::exists(file("missing.jpg")));
}

// The identifier counts just at the start of an APP1 payload ahead of the scan; in a comment,
// deeper in an APP1 or after the scan it is ignored. A new segment goes after the leading APP0
// segments, or straight after SOI at offset 2 if there are none. Bytes that do not parse as JPEG
// give no offset.
TEST_F(JobImageRawXmpTest, SegmentSearchReadsTheMarkerStructure) {
    const std::string base = jpeg();
    const std::size_t afterJfif = 2 + jfifSegment().size();
    const std::string xmp = xmpSegment("<x/>");
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<JobImageWriter::ByteRange> segment;
        std::optional<std::size_t> insertion;
    };
    // With two 18-byte APP0 segments the insertion offset moves from 20 to 38.
    const std::string twoApp0 = base.substr(0, afterJfif) + jfifSegment() + base.substr(afterJfif);
    const Case cases[] = {
        {"no XMP", base, std::nullopt, afterJfif},
        {"XMP after JFIF", base.substr(0, afterJfif) + xmp + base.substr(afterJfif),
         JobImageWriter::ByteRange{afterJfif, xmp.size()}, afterJfif},
        {"two APP0 segments", twoApp0, std::nullopt, afterJfif + jfifSegment().size()},
        {"no APP0", base.substr(0, 2) + base.substr(afterJfif), std::nullopt, 2},
        {"identifier inside a comment", base.substr(0, 2) + segment(0xFE, std::string(kXmpIdentifier) + "<x/>") +
                                            base.substr(2),
         std::nullopt, 2},
        {"identifier in an APP1 past its start",
         base.substr(0, 2) + segment(0xE1, "Exif\0\0" + std::string(kXmpIdentifier)) + base.substr(2), std::nullopt, 2},
        {"identifier after the start of scan", base + std::string(kXmpIdentifier), std::nullopt, afterJfif},
        {"PNG", [&] {
             writeImage(file("s.png"), 8, 8);
             return bytesOf(file("s.png"));
         }(),
         std::nullopt, std::nullopt},
        {"truncated segment", base.substr(0, afterJfif + 3), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JobImageWriter::findXMPSegment(c.bytes), c.segment) << c.name;
        EXPECT_EQ(JobImageWriter::xmpInsertionOffset(c.bytes), c.insertion) << c.name;
    }
}

}  // namespace
}  // namespace mevo
