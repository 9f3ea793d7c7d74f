/*
 * Checks loading XML files and printing them again with pugixml. Loading must keep the parts
 * around the root element and must throw an error naming the file when there is no usable
 * document. Printing is tested both on a whole loaded document and on a single element inside one.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/XmlDocument.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

// The temporary stream closes when the statement ends, so the file can be read at once. Binary
// mode keeps line feeds as written.
void writeText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

TEST(XmlDocumentTest, KeepsDeclarationCommentsInstructionsAndDoctype) {
    testing::TempHome home;
    const auto file = home.path() / "t.xml";
    writeText(file,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE template>\n<?render fast?>\n"
              "<template><!-- keep me --><layout size=\"{1, 2}\"/></template>\n");
    // By default pugixml drops declarations, comments, processing instructions and doctypes, so
    // the loader has to ask for them or the searches below fail.
    const auto document = loadXMLDocument(file);
    EXPECT_STREQ(document->document_element().name(), "template");
    const std::string text = prettyPrintedXMLDocument(*document);
    EXPECT_NE(text.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), std::string::npos) << text;
    EXPECT_NE(text.find("<!DOCTYPE template>"), std::string::npos) << text;
    EXPECT_NE(text.find("<?render fast?>"), std::string::npos) << text;
    EXPECT_NE(text.find("<!-- keep me -->"), std::string::npos) << text;
}

TEST(XmlDocumentTest, UnreadableFilesThrowWithTheirName) {
    testing::TempHome home;
    const struct {
        const char* name;
        // A lone "/" is a marker, not content: it makes the loop create a folder under that name.
        const char* content;  // nullptr: no file at all
    } cases[] = {{"missing.xml", nullptr},  {"broken.xml", "<a><b></a>"}, {"empty.xml", ""},
                 {"text.xml", "hello"},     {"comment.xml", "<?xml version=\"1.0\"?><!-- no element -->"},
                 {"folder.xml", "/"}};
    for (const auto& c : cases) {
        if (c.content && std::string(c.content) == "/") {
            fs::create_directory(home.path() / c.name);
        } else if (c.content) {
            writeText(home.path() / c.name, c.content);
        }
        try {
            loadXMLDocument(home.path() / c.name);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // below and fails the test too.
            ADD_FAILURE() << c.name << " was read";
        } catch (const XMLReadError& error) {
            // Only the file name is looked for, so the rest of the message may change freely.
            EXPECT_NE(std::string(error.what()).find(c.name), std::string::npos) << error.what();
        }
    }
}

TEST(XmlDocumentTest, PrettyPrintIndentsFourSpacesWithoutTrailingLineFeed) {
    pugi::xml_document document;
    document.load_string("<root><package id=\"P\"><output name=\"o\"><template><filepath>a.xml</filepath>"
                         "</template></output></package></root>");
    // The element sits one level down in its document, but its indentation starts at zero. An
    // element holding only text stays on one line.
    EXPECT_EQ(prettyPrintedXML(document.document_element().child("package")),
              "<package id=\"P\">\n"
              "    <output name=\"o\">\n"
              "        <template>\n"
              "            <filepath>a.xml</filepath>\n"
              "        </template>\n"
              "    </output>\n"
              "</package>");
}

}  // namespace
}  // namespace mevo
