/*
 * Compares the text of the job document with literal expected output, because spacing and line
 * order matter here as well as the XML. Each test starts from one set of fallback values and
 * changes the field it is about. Most documents are also written to a file and given to xmllint,
 * so that escaping is judged by a real parser. The last test covers the path helpers of the job
 * folder.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/AtomicFile.h"
#include "services/jobs/JobDocument.h"
#include "services/jobs/JobFolderLayout.h"
#include "state/SettingsCatalogue.h"
#include "support/TempHome.h"
#include "support/XmlLint.h"

namespace mevo {
namespace {

// The main image is repeated as the first file path, so it has to be set before the list. The
// effect "none" keeps the photo effect line out of the document.
JobDocumentValues fallbackValues() {
    JobDocumentValues values;
    values.version = kDefaultZemaVersion;
    values.mainImage = "home/Corvanta/MAIN IMAGES FOLDER/2024-06-01/ABC123_0001.jpg";
    values.templatePath = "Wallet/4x6.xml";
    values.code = "ABC123";
    values.packageBlock = fallbackPackageBlock("P1");
    values.effect = "none";
    values.filePaths = {values.mainImage, "home/Corvanta/MAIN IMAGES FOLDER/2024-06-01/ABC123_0002.jpg"};
    return values;
}

// A failed ASSERT leaves only this helper and not the calling test. The write reports an error on
// failure, hence the check for false.
void expectReadable(const std::string& text) {
    testing::TempHome home;
    const auto file = home.path() / "job.xml";
    ASSERT_FALSE(writeFileAtomically(file, text));
    std::string complaint;
    EXPECT_TRUE(testing::xmllintAccepts(file, &complaint)) << complaint << "\n" << text;
}

// The package line is indented by eight spaces: four from the document and four that the fallback
// block brings along itself.
TEST(JobDocumentTest, FallbackDocumentByteForByte) {
    const std::string text = jobDocumentText(fallbackValues());
    EXPECT_EQ(text,
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<data type=\"zema_job\" version=\"1.1\" zemaVersion=\"1.6.5\" zemaBuild=\"1\">\n"
              "    <image1>home/Corvanta/MAIN IMAGES FOLDER/2024-06-01/ABC123_0001.jpg</image1>\n"
              "    <templateInput>Wallet/4x6.xml</templateInput>\n"
              "    <code>ABC123</code>\n"
              "        <package type=\"inline\" id=\"P1\" plucode=\"P1\">\n"
              "    </package>\n"
              "    <allimages>\n"
              "        <filepath>home/Corvanta/MAIN IMAGES FOLDER/2024-06-01/ABC123_0001.jpg</filepath>\n"
              "        <filepath>home/Corvanta/MAIN IMAGES FOLDER/2024-06-01/ABC123_0002.jpg</filepath>\n"
              "    </allimages>\n"
              "</data>");
    // The document ends right after the closing tag, without a final newline.
    EXPECT_EQ(text.substr(text.size() - 7), "</data>");
    expectReadable(text);
}

// An ampersand is escaped even where it already starts an entity, so "&lt;" becomes "&amp;lt;" and
// reads back as the text that was sent. Characters that XML 1.0 does not allow are dropped, as an
// escape could not make them legal; tab, line feed and carriage return are allowed and stay.
TEST(JobDocumentTest, EscapeTable) {
    // The literals with hex escapes are split because "b" and "c" would otherwise be read as
    // further hex digits. The one with a NUL passes its length of 8, or the string would end after
    // "nul".
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"A&B<1>", "A&amp;B&lt;1&gt;"},
        {"&lt;", "&amp;lt;"},
        {"say \"cheese\"", "say &quot;cheese&quot;"},
        {"it's", "it's"},
        {"Zo\xc3\xab \xe2\x86\x92 \xf0\x9f\x93\xb7", "Zo\xc3\xab \xe2\x86\x92 \xf0\x9f\x93\xb7"},
        {"a\x01" "b\x1f" "c", "abc"},
        {std::string("nul\0here", 8), "nulhere"},
        {"tab\tline\ncr\r", "tab\tline\ncr\r"},
        {"x\xef\xbf\xbfy\xef\xbf\xbez\xef\xbf\xbd", "xyz\xef\xbf\xbd"},  // U+FFFF, U+FFFE out; U+FFFD stays
    };
    // The same text goes through several fields at once, so a field that skipped the escaping
    // would make xmllint reject the document.
    for (const auto& c : cases) {
        EXPECT_EQ(escapeJobDocumentText(c.in), c.out) << c.in;
        auto values = fallbackValues();
        values.code = c.in;
        values.templatePath = c.in;
        values.version = c.in;
        values.filePaths = {c.in};
        values.packageBlock = fallbackPackageBlock(c.in);
        values.effect = c.in;
        expectReadable(jobDocumentText(values));
    }
}

// The comparison is exact: "None" and even an empty effect still get a line.
TEST(JobDocumentTest, PhotoEffectLineOnlyWhenNotExactlyNone) {
    const struct {
        std::string effect;
        std::string line;  // empty: no line
    } cases[] = {
        {"none", ""},
        {"None", "    <photoEffect>None</photoEffect>\n"},
        {"", "    <photoEffect></photoEffect>\n"},
        {"sepia", "    <photoEffect>sepia</photoEffect>\n"},
    };
    for (const auto& c : cases) {
        auto values = fallbackValues();
        values.effect = c.effect;
        const std::string text = jobDocumentText(values);
        const auto position = text.find("    <photoEffect>");
        if (c.line.empty()) {
            EXPECT_EQ(position, std::string::npos) << c.effect;
        } else {
            // Searching for the neighbouring lines as well fixes the place of the effect, between
            // the package and the image list.
            EXPECT_NE(text.find("    </package>\n" + c.line + "    <allimages>\n"), std::string::npos) << text;
        }
    }
}

// Only the first line of the package block is indented by the document; the others are copied as
// they are. An empty image list still writes its opening and closing tags.
TEST(JobDocumentTest, NoImagesAndMultiLineBlock) {
    auto values = fallbackValues();
    values.filePaths.clear();
    values.packageBlock = "<package id=\"GOLD\">\n    <output name=\"o\"/>\n</package>";
    const std::string text = jobDocumentText(values);
    EXPECT_NE(text.find("    <code>ABC123</code>\n"
                        "    <package id=\"GOLD\">\n"
                        "    <output name=\"o\"/>\n"
                        "</package>\n"
                        "    <allimages>\n"
                        "    </allimages>\n"
                        "</data>"),
              std::string::npos)
        << text;
    expectReadable(text);
}

// The folder loses its leading slash and is joined to the relative path with exactly one slash. A
// relative path that starts with a slash is still put below the folder, ".." is kept as text, and
// an empty one gives the folder without a slash at the end.
TEST(JobFolderLayoutTest, MirroredImagePath) {
    const struct {
        std::string folder;
        std::string relative;
        std::string mirrored;
    } cases[] = {
        {"/Users/Shared/Corvanta/MAIN IMAGES FOLDER", "2024-06-01/ABC123_0001.jpg",
         "Users/Shared/Corvanta/MAIN IMAGES FOLDER/2024-06-01/ABC123_0001.jpg"},
        {"/imgs/", "a.jpg", "imgs/a.jpg"},
        {"/imgs", "/etc/hosts", "imgs/etc/hosts"},
        {"/imgs", "../x.jpg", "imgs/../x.jpg"},
        {"/imgs", "", "imgs"},
    };
    for (const auto& c : cases) EXPECT_EQ(mirroredImagePath(c.folder, c.relative), c.mirrored) << c.relative;
    EXPECT_EQ(jobPathText("2024-06-01_14-03-27.512"), "Jobs/Pending/2024-06-01_14-03-27.512.zemajob");
    EXPECT_EQ(lastPathComponent("Wallet/4x6.xml"), "4x6.xml");
    EXPECT_EQ(lastPathComponent("4x6.xml"), "4x6.xml");
}

}  // namespace
}  // namespace mevo
