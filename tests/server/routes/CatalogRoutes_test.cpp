/*
 * Drives the manifest and file endpoints of a running server whose catalogue reads two trees, a
 * base folder and a kiosk folder. The tests put files on disk, send GET requests and compare
 * status, headers and body. The fixture keeps its own reference to the catalogue it hands to the
 * server, and both live on one temp home. The manifest test also reads the catalogue's log file,
 * which tells a fresh build from a cached one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "platform/AtomicFile.h"
#include "platform/Crypto.h"
#include "platform/Log.h"
#include "server/routes/RouteTestServer.h"
#include "services/catalog/CatalogService.h"
#include "support/TempHome.h"

namespace mevo::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A failed ASSERT here returns from this helper and not from the test that called it, so the test
// is marked failed but carries on.
void put(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    ASSERT_FALSE(writeFileAtomically(file, bytes).has_value()) << file;
}

// Throws when the body is not JSON or has no "error" key, which googletest reports as a failure of
// the test.
std::string errorOf(const ParsedReply& reply) { return json::parse(reply.body).at("error"); }

// The real server over a catalogue in a temp home of the test's own, the catalogue logging
// to a file the test reads.
class CatalogRoutesTest : public ::testing::Test {
protected:
    // The catalogue must exist before the server is built, since the services callback copies the
    // shared pointer into the server's context.
    void SetUp() override {
        fs::create_directories(files.path() / "logs");
        catalog = std::make_shared<CatalogService>(CatalogFolders::under(base, kiosk), systemClock(),
                                                   systemSteadyClock(), &logger);
        server = std::make_unique<RouteTestServer>(
            RouteTestServer::Options{.services = [this](RouteTestServer& testServer) { testServer.context.catalog = catalog; }});
    }

    // Flushes first so that lines still held by the logger reach the file. With no current file,
    // or one that cannot be read, the result is empty and a search in it finds nothing.
    std::string logText() {
        logger.flush();
        const auto file = logger.currentFilePath();
        return file.empty() ? std::string() : readFile(file).value_or("");
    }

    // A missing reply becomes an exception, so tests can use the result without checking an
    // optional.
    ParsedReply get(const std::string& target) {
        auto reply = server->get(target);
        if (!reply) throw std::runtime_error("no reply to " + target);
        return *reply;
    }

    // Declaration order matters: the paths and the logger are built from the temp home.
    // Destruction runs in reverse, so the server and catalogue go before the logger, to which the
    // catalogue holds a plain pointer.
    TempHome files;
    fs::path base = files.path() / "base";
    fs::path kiosk = files.path() / "kiosk";
    Logger logger{files.path() / "logs", systemClock(), false};
    std::shared_ptr<CatalogService> catalog;
    std::unique_ptr<RouteTestServer> server;
};

// Sorts so that the comparison does not depend on listing order. The order is by byte, so capitals
// come first: "Frames/a.png" stands before "b.png".
std::vector<std::string> pathsOf(const json& list) {
    std::vector<std::string> paths;
    for (const auto& entry : list) paths.push_back(entry.at("path"));
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST_F(CatalogRoutesTest, ManifestListsTheFourFoldersAndIsReusedWithinThirtySeconds) {
    put(base / "Templates" / "Preview Templates" / "a.xml", "<t/>");
    put(base / "Packages" / "p1.xml", "<p/>");
    put(base / "Packages" / "p2.xml", "<q/>");
    // An empty folder must give an empty array in the manifest, not a missing key.
    fs::create_directories(base / "Outputs");
    put(kiosk / "Frames" / "a.png", "kiosk frame");
    put(kiosk / "x.png", "x");
    put(kiosk / ".hidden" / "h.png", "h");
    put(kiosk / ".DS_Store", "d");
    // Same relative path as the kiosk's frame but with other bytes, so the hash in the manifest
    // tells which copy was taken.
    put(base / "Graphics" / "Frames" / "a.png", "older frame");
    put(base / "Graphics" / "b.png", "b");
    put(files.path() / "outside.png", "outside");
    // The link sits inside the kiosk folder but its target lies outside, so it must not be listed.
    fs::create_symlink(files.path() / "outside.png", kiosk / "leak.png");

    const auto first = get("/sync/manifest");
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(first.header("Content-Type"), "application/json; charset=utf-8");
    const auto manifest = json::parse(first.body);
    EXPECT_EQ(manifest.at("outputs"), json::array());
    // Two trees merge into three entries: the shared frame once, b.png from the base folder and
    // x.png from the kiosk folder. Hidden files, files in hidden folders and the outside link are
    // left out.
    EXPECT_EQ(pathsOf(manifest.at("graphics")), (std::vector<std::string>{"Frames/a.png", "b.png", "x.png"}));
    for (const auto& entry : manifest.at("graphics")) {
        // A size of four together with the four keys below rules out any extra field.
        EXPECT_EQ(entry.size(), 4u);
        for (const char* key : {"hash", "modifiedAt", "path", "size"}) EXPECT_TRUE(entry.contains(key)) << key;
        if (entry.at("path") == "Frames/a.png") {
            EXPECT_EQ(entry.at("hash"), sha256Hex("kiosk frame"));
        }
    }
    // The build time varies between runs, so the pattern accepts any number of milliseconds.
    EXPECT_TRUE(std::regex_search(logText(), std::regex(R"(CATALOG manifest generated: 1 templates, 2 packages, 0 outputs, 3 graphics \(\d+ms\))")))
        << logText();

    const auto second = get("/sync/manifest");
    // The clocks are real and nothing waits, so this covers reuse within the window and not its
    // expiry.
    EXPECT_EQ(json::parse(second.body).at("generatedAt"), manifest.at("generatedAt"));
    EXPECT_NE(logText().find("CATALOG manifest served from cache"), std::string::npos);
}

TEST_F(CatalogRoutesTest, FileServesBytesWithTheExtensionsType) {
    put(base / "Templates" / "t.xml", "<t/>");
    put(base / "Templates" / "Templates.png", "not this");
    put(base / "Outputs" / "report.PDF", "%PDF");
    put(base / "Outputs" / "poster.JPEG", "jpeg");
    put(kiosk / "Frames" / "a.png", "kiosk");
    put(base / "Graphics" / "Frames" / "old.png", "older");
    // "Graphic" with a capital does not select graphics: t.xml still comes from Templates.
    // Extensions in capitals still find their type, as poster.JPEG shows, and old.png, absent from
    // the kiosk folder, is found under the base folder's Graphics.
    const struct {
        const char* target;
        const char* contentType;
        const char* body;
    } cases[] = {
        {"/sync/file?path=t.xml", "text/xml; charset=utf-8", "<t/>"},
        {"/sync/file?path=t.xml&type=Graphic", "text/xml; charset=utf-8", "<t/>"},
        {"/sync/file?path=report.PDF&type=output", "application/octet-stream", "%PDF"},
        {"/sync/file?path=poster.JPEG&type=output", "image/jpeg", "jpeg"},
        {"/sync/file?path=Frames/a.png&type=graphic", "image/png", "kiosk"},
        {"/sync/file?path=Frames%2Fold.png&type=graphic", "image/png", "older"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const auto reply = get(c.target);
        ASSERT_EQ(reply.status, 200);
        EXPECT_EQ(reply.header("Content-Type"), c.contentType);
        EXPECT_EQ(reply.header("Access-Control-Allow-Origin"), "*");
        EXPECT_EQ(reply.body, c.body);
    }
}

TEST_F(CatalogRoutesTest, FileRefusesPathsOutsideTheRoot) {
    put(base / "Templates" / "t.xml", "<t/>");
    put(base / "Packages" / "p.xml", "<p/>");
    // The folder's name begins with "Templates", so comparing paths as plain strings would wrongly
    // count it as inside the root.
    put(base / "Templates2" / "x.xml", "sibling");
    put(files.path() / "secret.txt", "secret");
    fs::create_symlink(files.path() / "secret.txt", base / "Templates" / "link.txt");
    fs::create_directories(base / "Graphics");
    // Graphics are looked up in two trees, so the older one needs its own link leading outside.
    fs::create_symlink(files.path() / "secret.txt", base / "Graphics" / "old-link.png");
    // Covers parent steps, plain and percent-encoded, an absolute path, an encoded NUL, the
    // sibling folder and both links. Several targets do exist, so a refusal cannot be mistaken for
    // a missing file.
    for (const char* target : {"/sync/file?path=../Packages/p.xml", "/sync/file?path=%2e%2e/x",
                               "/sync/file?path=/etc/passwd", "/sync/file?path=a%00b",
                               "/sync/file?path=../Templates2/x.xml", "/sync/file?path=link.txt",
                               "/sync/file?path=old-link.png&type=graphic"}) {
        SCOPED_TRACE(target);
        const auto reply = get(target);
        // A missing file answers 500 as well, so the message is what tells the two apart.
        EXPECT_EQ(reply.status, 500);
        EXPECT_EQ(errorOf(reply), "Invalid file path");
    }
}

TEST_F(CatalogRoutesTest, FileAnswersAMissingPathOrFile) {
    const auto noPath = get("/sync/file?type=graphic");
    EXPECT_EQ(noPath.status, 400);
    EXPECT_EQ(errorOf(noPath), "Missing 'path' parameter");
    const auto missing = get("/sync/file?path=Frames/none.png&type=graphic");
    EXPECT_EQ(missing.status, 500);
    // The message repeats the path as the client asked for it, not its place on the server's disk.
    EXPECT_EQ(errorOf(missing), "File not found: Frames/none.png");
}

}  // namespace
}  // namespace mevo::testing
