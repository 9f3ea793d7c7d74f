/*
 * Checks reading and writing of property lists in binary and XML form. Input comes from the
 * library's own writers, from XML text, and from binaryPlist, which puts a file together byte by
 * byte so that its references, counts and offsets can be wrong on purpose. Parsing gives nullopt
 * for whatever it refuses, and so do the writers. The depth limit is tried on both sides in both
 * forms.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/PropertyList.h"
#include "support/TempHome.h"
#include "support/TestImages.h"

namespace mevo {
namespace {

using plist::Array;
using plist::Dictionary;
using plist::Value;

// A binary property list from raw object encodings: the header, the objects in order, an
// offset table and the trailer. `refSize` must match the references inside the objects.
std::string binaryPlist(const std::vector<std::string>& objects, std::uint64_t top, int refSize,
                        std::int64_t tableOffsetShift = 0) {
    std::string out = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (const auto& object : objects) {
        // Offsets count from the start of the file, header included, so the first object lies at
        // 8.
        offsets.push_back(out.size());
        out += object;
    }
    const std::uint64_t tableOffset = out.size();
    for (const auto offset : offsets) {
        // Four bytes for each offset, highest first, to match the offset size of 4 in the trailer:
        // 8 is written as 00 00 00 08.
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((offset >> shift) & 0xFF));
    }
    // A reader finds the trailer by counting 32 bytes back from the end of the file, so it must
    // come last and have exactly that length: 6 zero bytes, 2 sizes and 3 numbers of 8 bytes.
    std::string trailer(6, '\0');
    trailer.push_back(4);  // offset size
    trailer.push_back(static_cast<char>(refSize));
    auto be64 = [&trailer](std::uint64_t value) {
        for (int shift = 56; shift >= 0; shift -= 8) trailer.push_back(static_cast<char>((value >> shift) & 0xFF));
    };
    be64(objects.size());
    be64(top);
    // The shift changes only the recorded position, not where the table is. A shift of 4096 on a
    // small file therefore points past its end.
    be64(tableOffset + static_cast<std::uint64_t>(tableOffsetShift));
    return out + trailer;
}

// An object number in the given count of bytes, highest first. Higher bits are dropped without
// notice: 300 in one byte comes out as 0x2C, so the size must suit the number of objects.
std::string ref(std::uint64_t object, int size) {
    std::string out;
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) out.push_back(static_cast<char>((object >> shift) & 0xFF));
    return out;
}

// An array holding one reference (count 1).
std::string arrayOf(std::uint64_t object, int refSize) { return "\xA1" + ref(object, refSize); }

// The marker 0x10 announces an integer of one byte, and the byte after it is its value, 1.
const std::string kSmallInt("\x10\x01", 2);

// A tree with each kind of value the round trip covers. 5'000'000'000 needs more than 32 bits, the
// text holds characters that XML must escape, and the bytes include a NUL and 0xFF. The date is a
// whole number of seconds because it has to survive the XML form too.
Value sampleDictionary() {
    Dictionary inner{{"flag", Value(true)}, {"name", Value("A_1.jpg")}};
    Dictionary root{
        {"yes", Value(true)},
        {"no", Value(false)},
        {"count", Value(std::int64_t{42})},
        {"negative", Value(std::int64_t{-7})},
        {"large", Value(std::int64_t{5'000'000'000})},
        {"ratio", Value(0.82)},
        {"text", Value("Grüße <&> \"quoted\"")},
        {"bytes", Value(plist::Data{std::string("\x00\xFF\x10", 3)})},
        {"when", Value(plist::Date{757382400})},
        {"list", Value(Array{Value(1), Value("two"), Value(Dictionary{})})},
        {"inner", Value(inner)},
    };
    return Value(root);
}

TEST(PropertyListTest, BinaryAndXmlRoundTripEveryKind) {
    const Value original = sampleDictionary();
    const auto binary = plist::toBinary(original);
    const auto xml = plist::toXml(original);
    ASSERT_TRUE(binary && xml);
    EXPECT_TRUE(binary->starts_with("bplist00"));
    EXPECT_NE(xml->find("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\""), std::string::npos) << *xml;
    // An empty optional never equals a Value, so a failed parse fails here without a check of its
    // own.
    EXPECT_EQ(plist::parse(*binary), original);
    EXPECT_EQ(plist::parse(*xml), original);

    const Value halfSecond(plist::Date{757382400.5});
    EXPECT_EQ(plist::parse(plist::toBinary(halfSecond).value()), halfSecond) << "binary dates keep fractions";
    // Below zero, cutting off a fraction and rounding down part ways: -1.5 becomes -1 one way and
    // -2 the other. A conversion that mixes the two would be a second out.
    for (const double before2001 : {-1.5, -1.999414, -315576000.25, -2.0}) {
        const Value date(plist::Date{before2001});
        EXPECT_EQ(plist::parse(plist::toBinary(date).value()), date) << before2001;
    }
}

TEST(PropertyListTest, MemberLooksIntoDictionariesOnly) {
    const Value root = sampleDictionary();
    ASSERT_NE(root.member("count"), nullptr);
    EXPECT_EQ(*root.member("count")->integer(), 42);
    EXPECT_EQ(root.member("missing"), nullptr);
    // Asking a number for a member or for its text gives a null pointer, so a caller can test the
    // kind and the presence of a value in one step.
    EXPECT_EQ(root.member("count")->member("x"), nullptr);
    EXPECT_EQ(root.member("count")->string(), nullptr);
}

TEST(PropertyListTest, XmlCommentsCdataAndProcessingInstructionsAreHonoured) {
    // Markup inside comments and CDATA must not count as elements. The first comment opens two
    // arrays that nothing closes, and the CDATA section turns its tag into text, so k reads as a,
    // then the tag, then b.
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\"><!-- <array><array> -->\n"
        "<dict><key>k</key><string>a<![CDATA[<dict>]]>b<!-- </dict> --></string><key>e</key><true/></dict>\n"
        "</plist>\n";
    const auto parsed = plist::parse(xml);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed->member("k")->string(), "a<dict>b");
    EXPECT_EQ(*parsed->member("e")->boolean(), true);
}

// Puts the given number of empty arrays inside one another. The text in between follows each
// opening tag, so a comment holding a closing tag keeps a plain count of tags level while the real
// depth grows.
std::string nestedXml(int depth, const std::string& between = "") {
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int i = 0; i < depth; ++i) xml += "<array>" + between;
    for (int i = 0; i < depth; ++i) xml += "</array>";
    return xml + "</plist>";
}

// Object i is an array whose one element is object i + 1, and the last object is an integer, so
// exactly depth arrays lie above it.
std::string nestedBinary(int depth) {
    // One-byte references reach only 256 objects; four bytes are enough for the 200,000 levels
    // used below.
    const int refSize = 4;
    std::vector<std::string> objects;
    for (int i = 0; i < depth; ++i) objects.push_back(arrayOf(static_cast<std::uint64_t>(i + 1), refSize));
    objects.push_back(kSmallInt);
    return binaryPlist(objects, 0, refSize);
}

TEST(PropertyListTest, NestingUpToTheLimitParses) {
    EXPECT_TRUE(plist::parse(nestedXml(plist::kMaxDepth)));
    // The integer at the bottom does not count as a level: this document parses although it has
    // one more object than there are arrays.
    EXPECT_TRUE(plist::parse(nestedBinary(plist::kMaxDepth)));
    EXPECT_FALSE(plist::parse(nestedXml(plist::kMaxDepth + 1)));
    EXPECT_FALSE(plist::parse(nestedBinary(plist::kMaxDepth + 1)));
}

// Each of these crashed or hung a parser that trusted its input; all must give nullopt.
TEST(PropertyListTest, HostileDocumentsAreRefusedWithoutCrashing) {
    const auto valid = plist::toBinary(sampleDictionary()).value();
    const int r = 1;
    // Object 0 holds object 1, which holds object 0 again.
    std::vector<std::string> cycle{arrayOf(1, r), arrayOf(0, r)};
    std::vector<std::string> selfReference{arrayOf(0, r)};
    // Each array holds its successor twice: 2^62 values once shared references are copied.
    std::vector<std::string> sharedExpansion;
    // 0xA2 marks an array of two. The whole file takes under 500 bytes, yet the values double at
    // each step: 2, 4, 8 and so on. A limit therefore has to count the values produced, not the
    // objects stored.
    for (int i = 0; i < 62; ++i) sharedExpansion.push_back("\xA2" + ref(i + 1, r) + ref(i + 1, r));
    sharedExpansion.push_back(kSmallInt);
    // A dictionary whose count claims more references than the file holds.
    std::vector<std::string> overlongCount{std::string("\xDF\x13\x00\x00\x00\x00\x7F\xFF\xFF\xFF", 10), kSmallInt};

    // In the rows about keys, 0xD1 starts a dictionary with one entry; reference 1 names its key
    // and reference 2 its value. 0x53 marks an ASCII string of three bytes and 0x62 a UTF-16
    // string of two units, which lets a row place a zero character inside a key.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not a property list", "hello, world"},
        {"truncated binary", valid.substr(0, valid.size() / 2)},
        {"binary without trailer", valid.substr(0, valid.size() - 1)},
        {"offset table out of range", binaryPlist({arrayOf(1, r), kSmallInt}, 0, r, 4096)},
        {"top object out of range", binaryPlist({kSmallInt}, 5, r)},
        {"reference out of range", binaryPlist({arrayOf(9, r), kSmallInt}, 0, r)},
        {"reference cycle", binaryPlist(cycle, 0, r)},
        {"self reference", binaryPlist(selfReference, 0, r)},
        {"shared references expanding past the node limit", binaryPlist(sharedExpansion, 0, r)},
        {"count past the end", binaryPlist(overlongCount, 0, r)},
        {"binary nested 200,000 deep", nestedBinary(200'000)},
        // libplist aborts the process on handing out such a key.
        {"key with a NUL", binaryPlist({"\xD1" + ref(1, r) + ref(2, r), std::string("\x53" "a\0b", 4), kSmallInt}, 0, r)},
        {"UTF-16 key with U+0000", binaryPlist({"\xD1" + ref(1, r) + ref(2, r), std::string("\x62\x00\x61\x00\x00", 5), kSmallInt}, 0, r)},
        {"key that is a number", binaryPlist({"\xD1" + ref(1, r) + ref(2, r), kSmallInt, kSmallInt}, 0, r)},
        {"key past the offset table", binaryPlist({"\xD1" + ref(1, r) + ref(2, r), "\x5F\x10\x7F", kSmallInt}, 0, r)},
        {"xml nested 200,000 deep", nestedXml(200'000)},
        {"xml nested deep behind fake closing tags in comments", nestedXml(200'000, "<!--</array>-->")},
        {"xml truncated", nestedXml(3).substr(0, 40)},
        {"xml unterminated comment", "<plist><!-- <dict>"},
        {"xml tag inside text", "<plist><string><dict></dict></string></plist>"},
        {"xml more closes than opens", "<plist></array></array></plist>"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(plist::parse(c.bytes)) << c.name;
    }
    // The same dictionary with plain keys, ASCII and UTF-16, reads.
    EXPECT_EQ(plist::parse(binaryPlist({"\xD1" + ref(1, r) + ref(2, r), std::string("\x53" "a-b", 4), kSmallInt}, 0, r)),
              Value(Dictionary{{"a-b", Value(1)}}));
    // 0x61 marks one UTF-16 unit, stored highest byte first as 00 E9. It has to come back as the
    // two-byte UTF-8 form of the same character.
    EXPECT_EQ(plist::parse(binaryPlist({"\xD1" + ref(1, r) + ref(2, r), std::string("\x61\x00\xE9", 3), kSmallInt}, 0, r)),
              Value(Dictionary{{"\u00E9", Value(1)}}));
}

TEST(PropertyListTest, ReadFileRefusesLargeAndNonRegularFiles) {
    testing::TempHome home;
    const auto small = home.path() / "small.plist";
    testing::writeBytes(small, plist::toXml(sampleDictionary()).value());
    EXPECT_EQ(plist::readFile(small), sampleDictionary());

    // Valid XML, but one byte over the limit.
    std::string padded = plist::toXml(Value(Dictionary{{"a", Value(1)}})).value();
    // Spaces after the closing tag leave the document's meaning alone, so its length is the only
    // ground for refusing it.
    padded += std::string(plist::kMaxReadBytes + 1 - padded.size(), ' ');
    testing::writeBytes(home.path() / "large.plist", padded);
    EXPECT_FALSE(plist::readFile(home.path() / "large.plist"));
    // The limit holds for bytes already in memory as well, not just for files.
    EXPECT_FALSE(plist::parse(padded));

    EXPECT_FALSE(plist::readFile(home.path() / "missing.plist"));
    EXPECT_FALSE(plist::readFile(home.path()));  // a folder
}

TEST(PropertyListTest, WritingRefusesWhatCannotBeWritten) {
    Value deep = Value(Array{});
    // The loop wraps the first array kMaxDepth + 2 times, which makes kMaxDepth + 3 levels.
    for (int i = 0; i <= plist::kMaxDepth + 1; ++i) deep = Value(Array{deep});
    EXPECT_FALSE(plist::toBinary(deep));
    EXPECT_FALSE(plist::toXml(deep));
    EXPECT_FALSE(plist::toBinary(Value()));  // unsupported kind
    // A finite number, but too far out for the writer to accept as a date.
    EXPECT_FALSE(plist::toBinary(Value(plist::Date{1e300})));
}

TEST(PropertyListTest, WritingRefusesTextItWouldCutShort) {
    // Text read from a hostile file: written, it used to come back truncated at the odd byte.
    const std::string cases[] = {std::string("a\0b", 3), "caf\xE9", "\xE3\xE3mPath", "\xED\xA0\x80"};
    // The texts hold a NUL inside, a lone 0xE9 byte, two lead bytes without their continuation,
    // and a surrogate encoded as if it were a character. The last three are not valid UTF-8.
    for (const auto& text : cases) {
        // The same text is tried as the root, as a key and inside two containers, so a check made
        // only on the top value would not be enough.
        for (const Value& value : {Value(text), Value(Dictionary{{text, Value(1)}}), Value(Array{Value(Dictionary{{"k", Value(text)}})})}) {
            EXPECT_FALSE(plist::toBinary(value)) << text;
            EXPECT_FALSE(plist::toXml(value)) << text;
        }
    }
    // Valid two-byte and four-byte characters must still pass in keys and values, which shows that
    // the refusal is about broken text and not about everything beyond ASCII.
    const Value fine(Dictionary{{"caf\u00E9 \U0001F600", Value("\u00FCber")}});
    EXPECT_EQ(plist::parse(plist::toBinary(fine).value()), fine);
    EXPECT_EQ(plist::parse(plist::toXml(fine).value()), fine);
}

}  // namespace
}  // namespace mevo
