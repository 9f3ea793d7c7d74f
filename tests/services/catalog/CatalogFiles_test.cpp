/*
 * Reads files through the catalog by relative path and kind, and checks the bytes, the content
 * type and the refusals. The fixture fills three roots and puts decoys beside and outside them,
 * and refusal() turns a thrown CatalogError into text, so tables of paths can be held against one
 * expected message. Two messages are kept apart: one for an invalid path, one for a file that is
 * not found. The last test builds its own service with an extra folder to keep out.
 */
#include "services/catalog/CatalogError.h"
#include "services/catalog/CatalogFixture.h"

namespace mevo::testing {
namespace {

namespace fs = std::filesystem;

class CatalogFilesTest : public CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        put(base / "Templates" / "t.xml", "<t/>");
        put(base / "Packages" / "p.xml", "<p/>");
        put(base / "Outputs" / "o.xml", "<o/>");
        // Shares its first letters with the Templates root, so a check that merely compared the
        // start of the path text would take it for a part of that root.
        put(base / "Templates2" / "x.xml", "sibling");
        put(home.path() / "outside" / "secret.txt", "secret");
    }

    // The error text of a refused read, or "" when it succeeded.
    std::string refusal(const std::string& path, const std::string& type) {
        // Only CatalogError becomes text; another exception, such as a std::system_error, leaves
        // this method and fails the test.
        try {
            catalog().file(path, type);
            return "";
        } catch (const CatalogError& error) {
            return error.what();
        }
    }
};

TEST_F(CatalogFilesTest, ReadsTheFileOfTheKindsRoot) {
    const struct {
        const char* type;
        const char* path;
        const char* bytes;
    } cases[] = {
        {"template", "t.xml", "<t/>"}, {"package", "p.xml", "<p/>"}, {"output", "o.xml", "<o/>"},
        {"Graphic", "t.xml", "<t/>"},  // kind words are exact: another word reads Templates
        {"", "t.xml", "<t/>"},
    };
    for (const auto& c : cases) {
        const auto file = catalog().file(c.path, c.type);
        EXPECT_EQ(file.file->readAll(), c.bytes) << c.type;
        EXPECT_EQ(file.contentType, "text/xml; charset=utf-8") << c.type;
    }
}

TEST_F(CatalogFilesTest, RefusesPathsThatLeaveTheRoot) {
    fs::create_symlink(home.path() / "outside" / "secret.txt", base / "Templates" / "leak.txt");
    fs::create_directory_symlink(home.path() / "outside", base / "Templates" / "out");
    // The link below needs its parent folder, which the fixture only names and does not create.
    fs::create_directories(kiosk);
    fs::create_symlink(home.path() / "outside" / "secret.txt", kiosk / "leak.png");
    // Writing this file also makes the Graphics folder that the next link goes into.
    put(base / "Graphics" / "real.png", "g");
    fs::create_symlink(home.path() / "outside" / "secret.txt", base / "Graphics" / "old-leak.png");
    // Several rows name files that do exist, such as ../Templates2/x.xml seen from Templates or
    // ../base/Templates/t.xml seen from the kiosk folder, so a missing file cannot be the cause of
    // those refusals.
    const struct {
        const char* path;
        const char* type;
    } cases[] = {
        {"../Packages/p.xml", "template"},
        {"../Templates2/x.xml", "template"},
        {"/etc/passwd", "template"},
        {"a\nb.xml", "template"},
        {"sub/../../Packages/p.xml", "template"},
        {"leak.txt", "template"},
        {"out/secret.txt", "template"},
        {"leak.png", "graphic"},
        {"old-leak.png", "graphic"},
        {"../base/Templates/t.xml", "graphic"},
        {"", "template"},
    };
    for (const auto& c : cases) EXPECT_EQ(refusal(c.path, c.type), "Invalid file path") << c.path;
    // The length 3 keeps the zero byte inside the string. It cannot be a row of the table, whose
    // char pointers would end at "a".
    EXPECT_EQ(refusal(std::string("a\0b", 3), "template"), "Invalid file path");
}

TEST_F(CatalogFilesTest, AMissingFileNamesThePathAsSent) {
    EXPECT_EQ(refusal("Frames/none.png", "graphic"), "File not found: Frames/none.png");
    // The "./" survives in the message, so the text repeats the request and not a cleaned-up path.
    EXPECT_EQ(refusal("./none.xml", "package"), "File not found: ./none.xml");
}

TEST_F(CatalogFilesTest, GraphicsComeFromTheKioskFolderFirstThenTheOlderFolder) {
    // The same relative path gets different bytes in each folder, so the content read shows which
    // one answered.
    put(kiosk / "Frames" / "a.png", "kiosk");
    put(base / "Graphics" / "Frames" / "a.png", "older");
    put(base / "Graphics" / "Frames" / "b.png", "only older");
    EXPECT_EQ(catalog().file("Frames/a.png", "graphic").file->readAll(), "kiosk");
    const auto older = catalog().file("Frames/b.png", "graphic");
    EXPECT_EQ(older.file->readAll(), "only older");
    EXPECT_EQ(older.contentType, "image/png");
}

TEST_F(CatalogFilesTest, ContentTypeFollowsTheLowercasedExtension) {
    const struct {
        const char* name;
        const char* type;
    } cases[] = {
        {"a.png", "image/png"},       {"b.XML", "text/xml; charset=utf-8"}, {"c.jpg", "image/jpeg"},
        {"poster.JPEG", "image/jpeg"}, {"d.tif", "image/tiff"},              {"e.TIFF", "image/tiff"},
        {"report.PDF", "application/octet-stream"}, {"clip.mov", "application/octet-stream"},
    };
    for (const auto& c : cases) {
        // Each file holds the same single byte, so the type can come only from the name.
        put(base / "Outputs" / c.name, "x");
        EXPECT_EQ(catalog().file(c.name, "output").contentType, c.type) << c.name;
    }
}

TEST_F(CatalogFilesTest, AFolderIsAReadError) {
    // The .xml ending makes the name look like a file's, so only the item itself shows that it is
    // a folder.
    fs::create_directories(base / "Templates" / "Sub.xml");
    EXPECT_THROW(catalog().file("Sub.xml", "template"), std::system_error);
}

// The kiosk folder set to a home: only artwork is served, never a hidden, unlisted or own file.
TEST_F(CatalogFilesTest, ServesOnlyWhatTheManifestLists) {
    const auto own = kiosk / "Mevo Data";
    put(kiosk / "Frames" / "a.png", "art");
    put(kiosk / ".secrets", "token");
    put(kiosk / ".config" / "settings.json", "{}");
    put(kiosk / ".hidden" / "b.png", "hidden art");
    put(kiosk / "Frames" / ".c.png", "hidden art");
    put(kiosk / "kiosk.db", "guests");
    put(kiosk / "passwd", "root:x:0:0");
    put(kiosk / "notes.txt", "unlisted");
    put(own / "settings.json", "{}");
    // An ordinary image name; what keeps it out is its place in the own folder.
    put(own / "art.png", "own");
    // A second way into the own folder, through a name that is not itself on the list.
    fs::create_directory_symlink(own, kiosk / "Linked");
    // Has to be set before the first catalog() call, which would otherwise build a service without
    // the own folder.
    service = std::make_unique<CatalogService>(CatalogFolders::under(base, kiosk, {own}), clock, steadyClock, &logger);

    std::vector<std::string> listed;
    for (const auto& entry : catalog().manifest().graphics) listed.push_back(entry.path);
    // Ten files were written under the kiosk folder and one is listed.
    EXPECT_EQ(listed, std::vector<std::string>{"Frames/a.png"});
    EXPECT_EQ(catalog().file("Frames/a.png", "graphic").file->readAll(), "art");
    for (const char* path : {".secrets", ".config/settings.json", ".hidden/b.png", "Frames/.c.png", "kiosk.db", "passwd",
                             "notes.txt", "Mevo Data/settings.json", "Mevo Data/art.png", "Linked/art.png"}) {
        // Each of these exists on disk, yet the answer is the one for a missing file, so a caller
        // cannot tell the two apart.
        EXPECT_EQ(refusal(path, "graphic"), std::string("File not found: ") + path) << path;
    }
}

}  // namespace
}  // namespace mevo::testing
