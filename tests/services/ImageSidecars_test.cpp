/*
 * Checks how photographers' marks are read from sidecar plists and how they reach search results.
 * The first tests build plists by hand, write them as XML or binary, and read single files or
 * whole folders from disk; a file that cannot be used must give an empty map. The SidecarCacheTest
 * cases go through ImageService instead. There the index is built before the first sidecar exists,
 * so marks must be picked up, refreshed and dropped without a new index.
 */
#include <gtest/gtest.h>

#include "ImageServiceFixture.h"
#include "platform/PropertyList.h"
#include "services/images/ImageSidecars.h"

namespace mevo {
namespace {

using plist::Array;
using plist::Dictionary;
using plist::Value;

// flags is a copy, so adding mPath leaves the caller's dictionary alone; an mPath already in it is
// replaced.
Value entry(const std::string& path, Dictionary flags = {}) {
    flags.insert_or_assign("mPath", Value(path));
    return Value(std::move(flags));
}

Value sidecar(Array entries) { return Value(Dictionary{{"imagelist", Value(std::move(entries))}}); }

enum class Format { xml, binary };

void writeSidecar(const std::filesystem::path& file, const Value& content, Format format) {
    const auto bytes = format == Format::xml ? plist::toXml(content) : plist::toBinary(content);
    testing::writeBytes(file, bytes.value());
}

// Each TEST_P below runs twice, once per format, so both kinds of plist have to follow the same
// rules.
class SidecarFileTest : public ::testing::TestWithParam<Format> {
protected:
    testing::TempHome home;
    std::filesystem::path folder = home.path() / "06-01-2025";
};

// A boolean true or the integer 1 sets a flag; 2, 1.0 and text leave it at its default. Entries
// are keyed by the last part of mPath, so "/Volumes/Card/DCIM/A_1.jpg" becomes A_1.jpg, and the
// closing slash of "sub/E_1.jpg/" is dropped.
TEST_P(SidecarFileTest, FlagsFollowTheTypeRules) {
    writeSidecar(folder / "Day1_preview.plist",
                 sidecar({
                     entry("/Volumes/Card/DCIM/A_1.jpg", {{"fFavorite", Value(true)}}),
                     entry("B_1.jpg", {{"fTrashMe", Value(true)}, {"fAddOn", Value(1)}}),
                     entry("C_1.jpg", {{"fTrashMe", Value("yes")}, {"fFavorite", Value(2)}, {"fAddOn", Value(1.0)}}),
                     entry("D_1.jpg", {{"fTrashMe", Value(0)}, {"fAddOn", Value(false)}}),
                     entry("sub/E_1.jpg/", {{"fFavorite", Value(1)}}),
                     Value(Dictionary{{"fFavorite", Value(true)}}),             // no mPath: skipped
                     entry("", {{"fFavorite", Value(true)}}),                   // empty mPath: skipped
                     Value(Dictionary{{"mPath", Value(7)}, {"fAddOn", Value(true)}}),  // not text: skipped
                 }),
                 GetParam());
    // The three values are favourite, add-on and shown. The last is the reverse of fTrashMe: true
    // for B_1 gives false, and a missing or unusable mark leaves the image shown.
    const SidecarFlagMap expected{
        {"A_1.jpg", {true, false, true}},
        {"B_1.jpg", {false, true, false}},
        {"C_1.jpg", {false, false, true}},  // text and other numbers count as missing
        {"D_1.jpg", {false, false, true}},
        {"E_1.jpg", {true, false, true}},
    };
    EXPECT_EQ(readSidecarFile(folder / "Day1_preview.plist"), expected);
}

// The good entry for A_1.jpg is lost too. That is stricter than for a dictionary without a usable
// mPath, which is skipped by itself.
TEST_P(SidecarFileTest, OneElementThatIsNoDictionaryVoidsTheFile) {
    writeSidecar(folder / "x_preview.plist", sidecar({entry("A_1.jpg", {{"fFavorite", Value(true)}}), Value("stray")}),
                 GetParam());
    EXPECT_TRUE(readSidecarFile(folder / "x_preview.plist").empty());
}

// The first two cases hold a valid entry in the wrong place, so the empty result shows that it is
// not looked for elsewhere.
TEST_P(SidecarFileTest, WrongShapesGiveNothing) {
    const struct {
        const char* name;
        Value content;
    } cases[] = {
        {"root is an array", Value(Array{entry("A_1.jpg")})},
        {"no imagelist", Value(Dictionary{{"images", Value(Array{entry("A_1.jpg")})}})},
        {"imagelist is a dictionary", Value(Dictionary{{"imagelist", Value(Dictionary{})}})},
    };
    for (const auto& c : cases) {
        writeSidecar(folder / "x_preview.plist", c.content, GetParam());
        EXPECT_TRUE(readSidecarFile(folder / "x_preview.plist").empty()) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, SidecarFileTest, ::testing::Values(Format::xml, Format::binary));

TEST(SidecarTest, MalformedSidecarsGiveAnEmptyMapAndNoCrash) {
    testing::TempHome home;
    const auto folder = home.path();
    const auto good = plist::toBinary(sidecar({entry("A_1.jpg", {{"fFavorite", Value(true)}})})).value();
    const auto goodXml = plist::toXml(sidecar({entry("A_1.jpg", {{"fFavorite", Value(true)}})})).value();
    // Offset table moved 4 KB past the end; a two-array reference cycle; 200,000 nested arrays.
    std::string offsetOutOfRange = good;
    // The last eight bytes of a binary plist give the position of its offset table, highest byte
    // first. Setting the last but one to 0x10 makes it count 16 x 256 = 4096.
    offsetOutOfRange[offsetOutOfRange.size() - 2] = '\x10';
    std::string cycle = "bplist00";
    // The array at offset 8 refers to object 1, and the one at offset 10 back to object 0.
    // Explicit lengths keep the zero bytes, at which a plain literal would end.
    cycle += std::string("\xA1\x01\xA1\x00", 4);
    cycle += std::string("\x08\x0A", 2);
    // The 32-byte trailer states 2 objects, root object 0 and a table at 12, right after the
    // 8-byte header and two arrays of 2 bytes.
    cycle += std::string(6, '\0') + std::string("\x01\x01", 2) + std::string(7, '\0') + "\x02" + std::string(8, '\0') +
             std::string(7, '\0') + "\x0C";
    std::string deepXml = "<plist><dict><key>imagelist</key>";
    for (int i = 0; i < 200'000; ++i) deepXml += "<array>";
    std::string deepBinary = "bplist00";
    const int depth = 200'000;
    for (int i = 0; i < depth; ++i) {
        const int next = i + 1;
        // Each array takes 5 bytes: a marker and a four-byte reference to the next object. Two
        // bytes would not reach, as they end at 65,535.
        deepBinary += std::string{'\xA1', static_cast<char>(next >> 24), static_cast<char>(next >> 16),
                                  static_cast<char>(next >> 8), static_cast<char>(next)};
    }
    deepBinary += std::string("\x10\x01", 2);
    const std::size_t table = deepBinary.size();
    for (int i = 0; i <= depth; ++i) {
        // Array i starts at 8 + 5i, after the 8-byte header. The loop includes depth because the
        // integer inside the innermost array needs an entry as well, at 1,000,008.
        const std::size_t offset = 8 + static_cast<std::size_t>(i) * 5;
        deepBinary += std::string{static_cast<char>(offset >> 24), static_cast<char>(offset >> 16),
                                  static_cast<char>(offset >> 8), static_cast<char>(offset)};
    }
    std::string trailer(6, '\0');
    trailer += std::string("\x04\x04", 2);
    // Three eight-byte numbers, highest byte first: 200,001 objects, root object 0 and the table's
    // position, 1,000,010.
    for (std::uint64_t value : {std::uint64_t(depth + 1), std::uint64_t(0), std::uint64_t(table)}) {
        for (int shift = 56; shift >= 0; shift -= 8) trailer.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
    deepBinary += trailer;

    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"truncated binary", good.substr(0, good.size() - 10)},
        {"truncated xml", goodXml.substr(0, goodXml.size() / 2)},
        {"offset table out of range", offsetOutOfRange},
        {"reference cycle", cycle},
        {"binary nested 200,000 deep", deepBinary},
        {"xml nested 200,000 deep", deepXml},
        {"empty", ""},
        {"text", "fFavorite = true"},
    };
    for (const auto& c : cases) {
        testing::writeBytes(folder / "bad_preview.plist", c.bytes);
        EXPECT_TRUE(readSidecarFile(folder / "bad_preview.plist").empty()) << c.name;
    }
    testing::writeBytes(folder / "good_preview.plist", good);
    EXPECT_EQ(readSidecarFile(folder / "good_preview.plist").size(), 1u) << "the hand-made cases differ from a good file";
}

// The suffix is matched with its case and its leading underscore, and nothing need stand before
// it. The files hold just "x", so listing them cannot depend on valid content. Folders are left
// out, and a missing folder gives an empty list.
TEST(SidecarTest, OnlyVisibleFilesEndingInPreviewPlistAreSidecars) {
    testing::TempHome home;
    const auto folder = home.path();
    for (const char* name : {"Day1_preview.plist", "_preview.plist", "Day1_Preview.plist", ".hidden_preview.plist",
                             "Day1_preview.plist.bak", "preview.plist"}) {
        testing::writeBytes(folder / name, "x");
    }
    std::filesystem::create_directories(folder / "folder_preview.plist");
    std::set<std::string> names;
    for (const auto& file : sidecarFiles(folder)) names.insert(file.filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"Day1_preview.plist", "_preview.plist"}));
    EXPECT_TRUE(sidecarFiles(folder / "missing").empty());
}

// The later file replaces the whole record for A_1.jpg, not single flags: with b last, the
// favourite from a is gone and the image is hidden. B_1.jpg stands in one file and keeps its
// defaults in either order.
TEST(SidecarTest, ALaterFileWinsWhenTwoDisagree) {
    testing::TempHome home;
    const auto folder = home.path();
    writeSidecar(folder / "a_preview.plist", sidecar({entry("A_1.jpg", {{"fFavorite", Value(true)}}), entry("B_1.jpg")}),
                 Format::xml);
    writeSidecar(folder / "b_preview.plist", sidecar({entry("A_1.jpg", {{"fTrashMe", Value(true)}})}), Format::binary);
    const auto files = sidecarFiles(folder);
    ASSERT_EQ(files.size(), 2u);
    // A directory listing has no fixed order, so the test learns from sidecarFiles() which file
    // comes last and picks the expected flags by that.
    const bool binaryLast = files.back().filename() == "b_preview.plist";
    const SidecarFlagMap merged = readFolderSidecars(folder);
    const ImageSidecarFlags expected = binaryLast ? ImageSidecarFlags{false, false, false} : ImageSidecarFlags{true, false, true};
    EXPECT_EQ(merged.at("A_1.jpg"), expected);
    EXPECT_EQ(merged.at("B_1.jpg"), ImageSidecarFlags{});
}

// ---- through the service ----

class SidecarCacheTest : public testing::ImageServiceTest {
protected:
    void SetUp() override {
        ImageServiceTest::SetUp();
        for (const char* name : {"A_1.jpg", "A_2.jpg", "A_3.jpg"}) testing::writeJpeg(images / "06-01-2025" / name, 8, 8);
        makeService().buildIndex();
    }
    std::filesystem::path sidecarPath = images / "06-01-2025" / "Day1_preview.plist";
};

// The first sidecar hides A_1 and marks A_2. The second names neither, so A_1 returns and A_2
// loses its mark: nothing from the earlier read may linger.
TEST_F(SidecarCacheTest, FlagsApplyToSearchesAndAreReadAgainWhenTheSidecarChanges) {
    writeSidecar(sidecarPath,
                 sidecar({entry("A_1.jpg", {{"fTrashMe", Value(true)}}), entry("A_2.jpg", {{"fFavorite", Value(true)}})}),
                 Format::xml);
    auto response = service->search("a", ImageSearchScope::all, false);
    ASSERT_EQ(response.totalCount, 2);
    for (const auto& image : response.results) {
        EXPECT_EQ(image.hero, image.filename == "A_2.jpg") << image.filename;
        EXPECT_FALSE(image.addOn);
    }
    EXPECT_NE(logText().find("SEARCH \"a\" → 2 results (all, "), std::string::npos);
    EXPECT_NE(logText().find("ms, 1 hidden by photographer)"), std::string::npos) << logText();

    // Edited in place: a new modification time makes the cache read it again.
    writeSidecar(sidecarPath, sidecar({entry("A_3.jpg", {{"fAddOn", Value(true)}})}), Format::binary);
    // Set by hand, since two writes in quick succession can get the same time and the edit would
    // go unnoticed.
    setModificationTime(sidecarPath, std::chrono::system_clock::now() + std::chrono::hours(1));
    response = service->search("a", ImageSearchScope::all, false);
    ASSERT_EQ(response.totalCount, 3);
    for (const auto& image : response.results) {
        EXPECT_FALSE(image.hero);
        EXPECT_EQ(image.addOn, image.filename == "A_3.jpg") << image.filename;
    }
}

TEST_F(SidecarCacheTest, DeletingTheLastSidecarClearsTheFolderFlags) {
    writeSidecar(sidecarPath, sidecar({entry("A_2.jpg", {{"fFavorite", Value(true)}, {"fAddOn", Value(true)}})}),
                 Format::binary);
    // This call loads the folder's flags, so that the removal has something to clear.
    EXPECT_EQ(service->sidecarFlags(images / "06-01-2025").size(), 1u);
    std::filesystem::remove(sidecarPath);
    EXPECT_TRUE(service->sidecarFlags(images / "06-01-2025").empty());
    for (const auto& image : service->search("A", ImageSearchScope::all, false).results) {
        EXPECT_FALSE(image.hero);
        EXPECT_FALSE(image.addOn);
    }
}

// The stranger shares its file name with the image marked as trash, but its id is not in the
// index. It keeps its hero mark because images are looked up by id, not by name. A_1 itself is
// already hidden from the search, so input holds the stranger, A_2 and A_3.
TEST_F(SidecarCacheTest, ApplyingFlagsKeepsOrderAndPassesUnknownImages) {
    writeSidecar(sidecarPath, sidecar({entry("A_1.jpg", {{"fTrashMe", Value(true)}})}), Format::xml);
    auto all = service->search("a", ImageSearchScope::all, false).results;  // A_2, A_3 in index order
    ImageInfo stranger;
    stranger.id = "000000000000";
    stranger.filename = "A_1.jpg";
    stranger.hero = true;
    std::vector<ImageInfo> input{stranger};
    input.insert(input.end(), all.begin(), all.end());
    const auto flagged = service->applySidecarFlags(input);
    ASSERT_EQ(flagged.size(), input.size());
    EXPECT_EQ(flagged.front(), stranger) << "not in the index: passed unchanged";
    for (std::size_t i = 1; i < flagged.size(); ++i) EXPECT_EQ(flagged[i].id, input[i].id);
}

}  // namespace
}  // namespace mevo
