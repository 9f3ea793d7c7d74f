/*
 * Checks how a requested id becomes a package record built from XML files in the packages folder,
 * with output elements filled in from documents in the outputs folder or behind a url. The tests
 * write XML into the fixture's folders and then ask the service. Several rewrite P1.xml between
 * calls and expect the new content, so a result kept from an earlier call would break them. The
 * record is checked for its id, PLU code, template paths and inlined XML, and the last tests cover
 * which file is chosen and which input gives no package.
 */
#include <gtest/gtest.h>

#include "services/jobs/JobFixture.h"

namespace mevo {
namespace {

using testing::writeText;

class JobServicePackagesTest : public testing::JobFixture {
protected:
    void SetUp() override { service = makeService(); }

    // Calling this again with the same name replaces the earlier document, which several tests
    // rely on between two resolves.
    void writePackage(const std::string& name, const std::string& xml) { writeText(folders.packages / name, xml); }
    void writeOutput(const std::string& name, const std::string& xml) { writeText(folders.outputs / name, xml); }

    // gtest builds a new fixture object for each test, so no service state carries over from one
    // test to the next.
    std::unique_ptr<JobService> service;
};

TEST_F(JobServicePackagesTest, IdAndPluCodeFallBackToTheRequestedId) {
    // No id, name or plucode attribute appears anywhere here, so both values have to come from the
    // argument P1.
    writePackage("P1.xml",
                 "<packages><package><output><template><filepath>Wallet/4x6.xml</filepath></template>"
                 "</output></package></packages>");
    const auto package = service->resolvePackage("P1");
    ASSERT_TRUE(package);
    EXPECT_EQ(package->id, "P1");
    EXPECT_EQ(package->pluCode, "P1");
    EXPECT_EQ(package->printTemplatePaths, std::vector<std::string>{"Wallet/4x6.xml"});
}

TEST_F(JobServicePackagesTest, PackageIdBeatsRootNameAndPluComesFromRoot) {
    // The id is taken from the package element first, then from the root name, then from the
    // request. Here GOLD-2 beats Gold.
    writePackage("Gold.xml", "<packages name=\"Gold\" plucode=\"12345\"><package id=\"GOLD-2\"/></packages>");
    const auto package = service->resolvePackage("Gold");
    ASSERT_TRUE(package);
    EXPECT_EQ(package->id, "GOLD-2");
    EXPECT_EQ(package->pluCode, "12345");
    // The PLU code falls back to the requested id, not to the resolved one: the root name makes
    // the id Silver-1 while the PLU code stays Silver.
    writePackage("Silver.xml", "<packages name=\"Silver-1\"><package/></packages>");
    EXPECT_EQ(service->resolvePackage("Silver")->id, "Silver-1");
    EXPECT_EQ(service->resolvePackage("Silver")->pluCode, "Silver");
}

TEST_F(JobServicePackagesTest, OutputsAreInlinedAsAFourSpacePrettyPrint) {
    // The package asks for output 4x6, and Prints-4x6.xml is found because its file name ends in
    // 4x6.xml.
    writeOutput("Prints-4x6.xml",
                "<outputs><output name=\"4x6\" printer=\"DNP\"><template><filepath>Wallet/4x6.xml</filepath>"
                "</template><template><filepath>Wallet/4x6.xml</filepath></template><template/></output>"
                "<output name=\"second\"><template><filepath>Never.xml</filepath></template></output></outputs>");
    // An empty url counts as no url, so the output is looked up by name.
    writePackage("P1.xml", "<packages plucode=\"900\"><package id=\"P1\"><title>Two prints</title>"
                           "<output name=\"4x6\" url=\"\"/></package></packages>");
    const auto package = service->resolvePackage("P1");
    ASSERT_TRUE(package);
    // Duplicates are kept; a template without filepath adds nothing; only the first output counts.
    EXPECT_EQ(package->printTemplatePaths, (std::vector<std::string>{"Wallet/4x6.xml", "Wallet/4x6.xml"}));
    // The package's own output element is replaced by the one from the outputs document: printer
    // appears and url is gone. The empty template stays in the text although it gives no path.
    EXPECT_EQ(package->inlineBlock,
              "<package id=\"P1\">\n"
              "    <title>Two prints</title>\n"
              "    <output name=\"4x6\" printer=\"DNP\">\n"
              "        <template>\n"
              "            <filepath>Wallet/4x6.xml</filepath>\n"
              "        </template>\n"
              "        <template>\n"
              "            <filepath>Wallet/4x6.xml</filepath>\n"
              "        </template>\n"
              "        <template />\n"
              "    </output>\n"
              "</package>");
}

TEST_F(JobServicePackagesTest, OutputUrlWinsOverTheOutputsFolder) {
    writeText(home.path() / "elsewhere" / "custom.xml",
              "<outputs><output name=\"from-url\"><template><filepath>Url.xml</filepath></template></output></outputs>");
    // Both documents can be found and hold different paths, so the resulting path tells which one
    // was used.
    writeOutput("4x6.xml",
                "<outputs><output name=\"from-folder\"><template><filepath>Folder.xml</filepath></template></output></outputs>");
    writePackage("P1.xml", "<r><package><output name=\"4x6\" url=\"" + (home.path() / "elsewhere" / "custom.xml").string() +
                               "\"/></package></r>");
    EXPECT_EQ(service->resolvePackage("P1")->printTemplatePaths, std::vector<std::string>{"Url.xml"});

    // An unreadable url falls back to the name; a missing one too.
    writeText(home.path() / "elsewhere" / "broken.xml", "<outputs><output>");
    // The first url names a file that is not well-formed XML, the second names no file. Both must
    // end at Folder.xml.
    for (const std::string& url : {(home.path() / "elsewhere" / "broken.xml").string(), std::string("/nowhere/x.xml")}) {
        writePackage("P1.xml", "<r><package><output name=\"4x6\" url=\"" + url + "\"/></package></r>");
        EXPECT_EQ(service->resolvePackage("P1")->printTemplatePaths, std::vector<std::string>{"Folder.xml"}) << url;
    }
}

TEST_F(JobServicePackagesTest, UnresolvedOutputKeepsItsOwnTemplates) {
    // An unrelated document lies in the folder, so a lookup that took whatever file it found would
    // return Other.xml here.
    writeOutput("Other.xml", "<outputs><output><template><filepath>Other.xml</filepath></template></output></outputs>");
    const std::string own = "<output name=\"missing\"><template><filepath>A.xml</filepath></template>"
                            "<template><filepath>B.xml</filepath></template></output>";
    writePackage("P1.xml", "<r><package>" + own + "</package></r>");
    const auto package = service->resolvePackage("P1");
    ASSERT_TRUE(package);
    EXPECT_EQ(package->printTemplatePaths, (std::vector<std::string>{"A.xml", "B.xml"}));
    EXPECT_NE(package->inlineBlock.find("<output name=\"missing\">"), std::string::npos) << package->inlineBlock;

    // A document without any output child leaves the element as it is and adds no paths.
    writeOutput("missing.xml", "<outputs><other/></outputs>");
    // The name now matches missing.xml, so the lookup succeeds and A.xml and B.xml no longer
    // count.
    EXPECT_TRUE(service->resolvePackage("P1")->printTemplatePaths.empty());
}

TEST_F(JobServicePackagesTest, EmptyOutputNameFindsNothingInOutputs) {
    // Matching by the end of the file name would let an empty name fit Anything.xml, so an empty
    // name must be refused before the search.
    writeOutput("Anything.xml", "<outputs><output><template><filepath>Any.xml</filepath></template></output></outputs>");
    writePackage("P1.xml", "<r><package><output><template><filepath>Own.xml</filepath></template></output></package></r>");
    EXPECT_EQ(service->resolvePackage("P1")->printTemplatePaths, std::vector<std::string>{"Own.xml"});
    EXPECT_EQ(service->loadOutputDocument("", ""), nullptr);
}

TEST_F(JobServicePackagesTest, FileChoice) {
    // In the first case 14x6.xml also ends in 4x6.xml and sorts earlier, so the exact name has to
    // be tried before the sorted matches.
    const struct {
        std::vector<std::string> files;  // each written as a package whose root names it
        std::string id;
        std::string chosen;  // empty: nothing resolves
    } cases[] = {
        {{"14x6.xml", "4x6.xml"}, "4x6", "4x6.xml"},                  // the exact name wins
        {{"14x6.xml", "24x6.xml"}, "4x6", "14x6.xml"},                // else the first sorted match
        {{"b-P1.xml", "a-P1.xml"}, "P1", "a-P1.xml"},
        {{"P1.xml.bak", "P1.txt"}, "P1", ""},                        // must end in .xml
        {{"p1.xml"}, "P1", ""},                                     // case-sensitive
        {{"P1.xml"}, "", ""},                                       // an empty id resolves to nothing
    };
    for (const auto& c : cases) {
        // Files of the previous case would otherwise take part in the choice.
        std::filesystem::remove_all(folders.packages);
        // The package has no id, so the resolved id is the root name, which reveals the file that
        // was picked.
        for (const auto& file : c.files) writePackage(file, "<r name=\"" + file + "\"><package/></r>");
        const auto package = service->resolvePackage(c.id);
        if (c.chosen.empty()) {
            EXPECT_FALSE(package) << c.id;
        } else {
            ASSERT_TRUE(package) << c.id;
            EXPECT_EQ(package->id, c.chosen) << c.id;
        }
    }
}

TEST_F(JobServicePackagesTest, NothingUsableResolvesToNothing) {
    EXPECT_FALSE(service->resolvePackage("P1")) << "no Packages folder";
    // In order: a root without a package child, unclosed elements, an empty file, and text without
    // any element.
    const std::string unusable[] = {"<packages plucode=\"1\"/>", "<packages><package>", "", "just text"};
    for (const auto& xml : unusable) {
        writePackage("P1.xml", xml);
        EXPECT_FALSE(service->resolvePackage("P1")) << xml;
    }
    // The file has to go first, because create_directories cannot make a folder where a regular
    // file stands.
    std::filesystem::remove(folders.packages / "P1.xml");
    std::filesystem::create_directories(folders.packages / "P1.xml");
    EXPECT_FALSE(service->resolvePackage("P1")) << "a folder named like a package file";
}

}  // namespace
}  // namespace mevo
