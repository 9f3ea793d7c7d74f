/*
 * Exercises the image routes over HTTP: search, thumbnails and previews, hero marks, rotation,
 * reassignment, renaming, derived images and browsing. A test writes its JPEGs with photo() and
 * then calls start(), which ages the files, builds the index and brings up the server; get(),
 * post() and search() need that server and cannot be used earlier. The test and the service share
 * one images folder, so a test can alter a file behind the service and see what the next reply
 * makes of it. Contact details come into play only when start() is asked for a database.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <map>

#include "platform/AtomicFile.h"
#include "platform/ImageHeader.h"
#include "server/routes/RouteTestServer.h"
#include "services/database/DatabaseService.h"
#include "services/images/ImageIdentity.h"
#include "services/images/ImageService.h"
#include "support/TestImages.h"
#include "support/TempHome.h"

namespace mevo::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

// Throws when the body is not JSON or has no "error" text, so an unexpected kind of reply fails
// the test here and not in a comparison.
std::string errorOf(const ParsedReply& reply) { return json::parse(reply.body).at("error"); }

// Sets a file's modification time `age` before now, so the service's in-use rule (files
// changed in the last 5 s) passes it over without the test waiting.
void backdate(const fs::path& file, std::chrono::seconds age) {
    const auto when = std::chrono::system_clock::now() - age;
    const auto since = when.time_since_epoch();
    timespec times[2];
    // utimensat takes the access time first and the modification time second; both get the same
    // value. Dropping the fraction can make the file up to a second older than asked, never
    // younger.
    times[0].tv_sec = times[1].tv_sec = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    times[0].tv_nsec = times[1].tv_nsec = 0;
    // A failed ASSERT leaves only this helper: the test is marked as failed, but its caller runs
    // on.
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << file;
}

// readPixelSize works on a file, so the reply's bytes are first written to `scratch`. When no size
// can be read the result is a default PixelSize, which then fails the caller's comparison.
PixelSize sizeOfJpeg(const fs::path& scratch, const std::string& bytes) {
    writeBytes(scratch, bytes);
    return readPixelSize(scratch).value_or(PixelSize{});
}

// The real server with a real image service over a folder of the test's own. Photos sit in
// a dated folder that is not today's, so "today" scopes find none of them.
class ImageRoutesTest : public ::testing::Test {
protected:
    static constexpr const char* kDay = "01-02-2020";

    // Photos belong on disk before this call, since the index is built once here. A test that
    // changes files by hand afterwards and wants the index to follow has to call
    // service->buildIndex() itself, as the watcher is off.
    void start(std::int64_t previewMaxWidth = 1920, bool withDatabase = false) {
        ImageServiceConfig config;
        config.imagesFolder = images;
        // The cache lies beside the images folder, not inside it, so cached copies are not among
        // the files aged below.
        config.cacheBase = files.path() / "base" / ".cache";
        config.thumbnailMaxWidth = 400;
        config.previewMaxWidth = previewMaxWidth;
        config.watchFolder = false;
        service = std::make_shared<ImageService>(config);
        // Some tests start without photos, and the directory iterator throws when its folder does
        // not exist.
        fs::create_directories(images);
        for (const auto& entry : fs::recursive_directory_iterator(images)) {
            // 60 s is well past the 5 s in-use window, so photos written a moment ago are indexed
            // and can be changed at once.
            if (entry.is_regular_file()) backdate(entry.path(), 60s);
        }
        service->buildIndex();
        // The callback hands the server the same service object the test holds, so settings and
        // files changed by the test act on what the routes use. The database, when wanted, lives
        // in the test server's own home and not in `files`.
        server = std::make_unique<RouteTestServer>(RouteTestServer::Options{.services = [this, withDatabase](RouteTestServer& testServer) {
            testServer.context.images = service;
            if (withDatabase) testServer.context.database = std::make_shared<DatabaseService>(testServer.home.paths());
        }});
    }

    // The id is worked out from the path relative to the images folder, so a test knows it before
    // any server or index exists.
    std::string photo(const std::string& name, int width = 600, int height = 400) {
        const std::string relative = std::string(kDay) + "/" + name;
        writeJpeg(images / relative, width, height);
        return imageId(relative);
    }

    // Each entry in `headers` must end in CRLF itself, because the blank line that closes the
    // request head is appended directly after it.
    ParsedReply get(const std::string& target, const std::string& headers = "") {
        auto reply = server->send("GET " + target + " HTTP/1.1\r\nHost: x\r\n" + headers + "\r\n");
        // Throws because an ASSERT cannot be used in a function that returns a value.
        if (!reply) throw std::runtime_error("no reply to " + target);
        return *reply;
    }

    ParsedReply post(const std::string& target, const std::optional<std::string>& body) {
        std::string request = "POST " + target + " HTTP/1.1\r\nHost: x\r\n";
        // No body and an empty body are different requests: std::nullopt sends no Content-Length
        // at all, while "" sends Content-Length: 0.
        if (body) request += "Content-Length: " + std::to_string(body->size()) + "\r\n";
        request += "\r\n" + body.value_or("");
        auto reply = server->send(request);
        if (!reply) throw std::runtime_error("no reply to " + target);
        return *reply;
    }

    // The code goes into the URL unescaped, so it must not hold characters that have a meaning
    // there. The status is not checked; a refusal shows up as a missing member in the caller.
    json search(const std::string& code) { return json::parse(get("/search?code=" + code).body); }

    // Declaration order matters: `images` is built from `files`, and members are destroyed in
    // reverse, so the server goes first, then this test's hold on the service, and the folder they
    // work in last.
    TempHome files;
    fs::path images = files.path() / "images";
    std::shared_ptr<ImageService> service;
    std::unique_ptr<RouteTestServer> server;
};

TEST_F(ImageRoutesTest, SearchAnswersTheCodeAsSentAndReadsTheSettingsEachTime) {
    photo("ABC123_1.jpg");
    photo("abc123_2.jpg");
    start();
    // start() gave both files about the same age. Moving abc123_2.jpg one hour back makes it the
    // earliest capture, and the index has to be rebuilt to learn that.
    fs::last_write_time(images / kDay / "abc123_2.jpg", fs::last_write_time(images / kDay / "ABC123_1.jpg") - 1h);
    service->buildIndex();

    const auto missing = get("/search");
    EXPECT_EQ(missing.status, 400);
    EXPECT_EQ(errorOf(missing), "Missing 'code' parameter");

    // Both spellings, ABC123_1.jpg and abc123_2.jpg, are found, so matching ignores letter case
    // while the reply repeats the code as it was asked.
    const auto found = search("ABC123");
    EXPECT_EQ(found.at("code"), "ABC123");
    EXPECT_EQ(found.at("totalCount"), 2);
    EXPECT_EQ(found.at("results").size(), 2u);
    EXPECT_FALSE(found.contains("autoPrintPlu"));

    // set() answers an empty optional on success. Neither the index nor the server is restarted
    // between these searches, so a changed count can only come from the setting being read again.
    ASSERT_FALSE(server->settings->set("imageSearchScope", "todayOnly").has_value());
    EXPECT_EQ(search("ABC123").at("totalCount"), 0);
    // The scope has to go back to "all" first, or favourite mode would still be looking at no
    // photos.
    ASSERT_FALSE(server->settings->set("imageSearchScope", "all").has_value());
    ASSERT_FALSE(server->settings->set("favoriteModeEnabled", true).has_value());
    const auto favourite = search("abc123");
    ASSERT_EQ(favourite.at("totalCount"), 1);  // no favourite marked: the earliest capture alone
    EXPECT_EQ(favourite.at("results")[0].at("filename"), "abc123_2.jpg");
}

TEST_F(ImageRoutesTest, ThumbnailsRevalidateOnTheExactTagAlone) {
    const std::string id = photo("ABC_1.jpg");
    start();
    // The quotes are part of the tag, which is made of the image id, the kind of picture and the
    // width limit.
    const std::string tag = "\"" + id + "_thumb_400\"";

    const auto first = get("/images/" + id + "/thumbnail");
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.header("Content-Type"), "image/jpeg");
    EXPECT_EQ(first.header("ETag"), tag);
    EXPECT_EQ(first.header("Cache-Control"), "public, max-age=3600");
    EXPECT_EQ(first.header("Access-Control-Allow-Origin"), "*");
    // 600x400 scaled to 400 wide gives a height of 400 * 400 / 600 = 266.67, cut down to 266.
    EXPECT_EQ(sizeOfJpeg(files.path() / "t.jpg", first.body), (PixelSize{400, 266}));

    // The source turned to garbage with an older time: the cached copy is still current.
    writeBytes(images / kDay / "ABC_1.jpg", "garbage");
    backdate(images / kDay / "ABC_1.jpg", 2h);
    const auto revalidated = get("/images/" + id + "/thumbnail", "If-None-Match: " + tag + "\r\n");
    EXPECT_EQ(revalidated.status, 304);
    EXPECT_EQ(revalidated.reason, "Not Modified");
    EXPECT_TRUE(revalidated.body.empty());
    // The 304 may carry only these headers; Content-Type, Cache-Control and the cross-origin
    // header of the 200 must be gone.
    for (const auto& [name, value] : revalidated.headers) {
        EXPECT_TRUE(name == "ETag" || name == "Content-Length" || name == "Connection" || name == "Server") << name;
    }
    EXPECT_EQ(revalidated.header("ETag"), tag);

    // The header value is compared as a whole. A weak form of the tag, or a list that contains it,
    // does not match and gets the full 200 reply, which has to come from the cached copy because
    // the source is garbage by now.
    for (const std::string& other : {"W/" + tag, tag + ", \"other\"", "\"other\", " + tag}) {
        SCOPED_TRACE(other);
        const auto reply = get("/images/" + id + "/thumbnail", "If-None-Match: " + other + "\r\n");
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.header("ETag"), tag);
    }

    // An id that is not in the index is answered with 500, not 404, and the message repeats the
    // id.
    const auto unknown = get("/images/000000000000/thumbnail");
    EXPECT_EQ(unknown.status, 500);
    EXPECT_EQ(errorOf(unknown), "Image not found: 000000000000");
}

TEST_F(ImageRoutesTest, APreviewWithoutALimitIsFullSize) {
    const std::string id = photo("ABC_1.jpg", 900, 600);
    // A preview width of 0 means no limit: the picture keeps its 900x600, and the tag ends in
    // "full" where a width would stand.
    start(0);
    const auto preview = get("/images/" + id + "/preview");
    ASSERT_EQ(preview.status, 200) << preview.body;
    EXPECT_EQ(preview.header("ETag"), "\"" + id + "_preview_full\"");
    EXPECT_EQ(sizeOfJpeg(files.path() / "p.jpg", preview.body), (PixelSize{900, 600}));
}

TEST_F(ImageRoutesTest, AnUnreadableSourceNamesTheImageId) {
    const std::string id = photo("ABC_1.jpg");
    start();
    // The file was good when start() indexed it, so the id is still known and the failure comes
    // from reading the source. No preview was asked for earlier, so there is no cached copy to
    // fall back on.
    writeBytes(images / kDay / "ABC_1.jpg", "garbage");
    // Ages the rewritten file past the in-use window, so that the reply is about its content and
    // not about a file still being written.
    backdate(images / kDay / "ABC_1.jpg", 60s);
    const auto reply = get("/images/" + id + "/preview");
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(errorOf(reply), "Cannot read image: " + id);
}

TEST_F(ImageRoutesTest, HeroChoicesAreKeyedByTheLowerCasedCode) {
    photo("KID_1.jpg");
    const std::string chosen = photo("KID_2.jpg");
    start();
    // No body, broken JSON, an empty code and a missing code all get the same refusal. A missing
    // imageId is not among them, because that is how a choice is cleared below.
    for (const std::optional<std::string>& body : {std::optional<std::string>(), std::optional<std::string>("{"),
                                                  std::optional<std::string>(R"({"code": ""})"),
                                                  std::optional<std::string>(R"({"imageId": "x"})")}) {
        const auto refused = post("/images/hero", body);
        EXPECT_EQ(refused.status, 400);
        EXPECT_EQ(errorOf(refused), "Invalid hero payload");
    }

    const auto stored = post("/images/hero", json({{"code", "KID"}, {"imageId", chosen}}).dump());
    ASSERT_EQ(stored.status, 200);
    EXPECT_EQ(json::parse(stored.body), json({{"recorded", 1}, {"success", true}}));
    // The choice was stored under KID and is looked up as kid; only the chosen image may carry the
    // mark.
    const auto marked = search("kid");
    for (const auto& image : marked.at("results")) EXPECT_EQ(image.at("hero"), image.at("id") == chosen);

    // Leaving out imageId removes the choice, and the lower-case spelling reaches the one that was
    // made as KID.
    ASSERT_EQ(post("/images/hero", R"({"code": "kid"})").status, 200);
    const auto cleared = search("KID");
    // Makes sure there are two images to look at, since the loop after it would pass on an empty
    // list.
    ASSERT_EQ(cleared.at("totalCount"), 2);
    for (const auto& image : cleared.at("results")) EXPECT_FALSE(image.at("hero"));
}

TEST_F(ImageRoutesTest, MutationRoutesRefuseBodiesTheyCannotUse) {
    start();
    // These bodies are refused for their form alone: no body, broken JSON, an empty id list, a
    // missing or empty code, or an angle that is not a whole number. No photo exists in this test.
    const struct {
        const char* route;
        std::optional<std::string> body;
        const char* message;
    } cases[] = {
        {"/images/rotate", std::nullopt, "Invalid rotate payload"},
        {"/images/rotate", "not json", "Invalid rotate payload"},
        {"/images/rotate", R"({"ids": [], "degrees": 90})", "Invalid rotate payload"},
        {"/images/rotate", R"({"ids": ["a"], "degrees": 90.5})", "Invalid rotate payload"},
        {"/images/reassign", std::nullopt, "Invalid reassign payload"},
        {"/images/reassign", "[", "Invalid reassign payload"},
        {"/images/reassign", R"({"ids": [], "toCode": "X"})", "Invalid reassign payload"},
        {"/images/reassign", R"({"ids": ["a"]})", "Invalid reassign payload"},
        {"/images/renamecode", std::nullopt, "Invalid rename payload"},
        {"/images/renamecode", "{}", "Invalid rename payload"},
        {"/images/renamecode", R"({"fromCode": "", "toCode": "X"})", "Invalid rename payload"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.route) + " " + c.body.value_or("<none>"));
        const auto reply = post(c.route, c.body);
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(errorOf(reply), c.message);
    }
    // A well-formed request that cannot be carried out is answered with 200 and "success": false,
    // unlike the 400 for a malformed one.
    const auto angle = post("/images/rotate", R"({"ids": ["a"], "degrees": 270})");
    ASSERT_EQ(angle.status, 200);
    EXPECT_EQ(json::parse(angle.body),
              json({{"message", "Unsupported angle"}, {"renamed", 0}, {"skipped", 0}, {"success", false}}));
    // Cut to 32 bits this number would become 90, a supported angle. The refusal shows that the
    // value is judged at full width.
    const auto huge = post("/images/rotate", R"({"ids": ["a"], "degrees": 4294967386})");  // 2^32 + 90
    EXPECT_EQ(json::parse(huge.body).at("message"), "Unsupported angle");
    // An underscore is refused in a code; in file names such as NEW_1.jpg it stands between the
    // code and the rest.
    const auto code = post("/images/reassign", R"({"ids": ["a"], "toCode": "A_B"})");
    EXPECT_EQ(json::parse(code.body).at("message"), "Invalid code");
}

TEST_F(ImageRoutesTest, RotationAndReassignmentShowInTheNextSearch) {
    const std::string turned = photo("ROT_1.jpg", 600, 400);
    const std::string moved = photo("OLD_1.jpg", 60, 40);
    start();
    const std::string tag = "\"" + turned + "_thumb_400\"";
    ASSERT_EQ(get("/images/" + turned + "/thumbnail").header("ETag"), tag);

    // 90.0 is accepted because its value is whole, where 90.5 is refused as malformed. The unknown
    // id does not fail the request: it is counted as skipped and mentioned in the message.
    const auto rotation = post("/images/rotate", json({{"ids", {turned, "000000000000"}}, {"degrees", 90.0}}).dump());
    ASSERT_EQ(rotation.status, 200);
    EXPECT_EQ(json::parse(rotation.body),
              json({{"message", "1 file(s) skipped"}, {"renamed", 1}, {"skipped", 1}, {"success", true}}));
    // The 600x400 photo is now 400x600, and the search knows it without the test rebuilding the
    // index.
    const auto rotated = search("rot").at("results").at(0);
    EXPECT_EQ(rotated.at("width"), 400);
    EXPECT_EQ(rotated.at("height"), 600);
    // Sends the tag from before the rotation. A 304 here would leave the client showing the
    // unrotated picture, so a tag that was right for the old copy must not be enough.
    const auto fresh = get("/images/" + turned + "/thumbnail", "If-None-Match: " + tag + "\r\n");
    ASSERT_EQ(fresh.status, 200);
    // The limit of 400 applies to the longer side, here the height: 400 * 400 / 600 is cut to 266
    // for the width.
    EXPECT_EQ(sizeOfJpeg(files.path() / "r.jpg", fresh.body), (PixelSize{266, 400}));

    // The spaces around NEW are trimmed before the file is renamed. Unlike in rotation, the
    // unknown id is left out of the skipped count, so the reply holds 0 and no message.
    const auto reassignment = post("/images/reassign", json({{"ids", {moved, "ffffffffffff"}}, {"toCode", " NEW "}}).dump());
    ASSERT_EQ(reassignment.status, 200);
    EXPECT_EQ(json::parse(reassignment.body), json({{"renamed", 1}, {"skipped", 0}, {"success", true}}));
    EXPECT_EQ(search("old").at("totalCount"), 0);
    const auto now = search("new");
    ASSERT_EQ(now.at("totalCount"), 1);
    EXPECT_EQ(now.at("results")[0].at("filename"), "NEW_1.jpg");

    // Puts the file outside the in-use window whatever time the reassignment left on it; otherwise
    // the rename could pass it over.
    backdate(images / kDay / "NEW_1.jpg", 60s);
    // The lower-case "new" must find NEW_1.jpg, so renaming matches codes without regard to case,
    // as the search does.
    const auto rename = post("/images/renamecode", json({{"fromCode", "new"}, {"toCode", "FINAL"}, {"date", kDay}}).dump());
    EXPECT_EQ(json::parse(rename.body).at("renamed"), 1);
    EXPECT_EQ(search("final").at("totalCount"), 1);
}

TEST_F(ImageRoutesTest, DerivedImagesAreStoredUnderTheHiddenEditsFolder) {
    start();
    // Names are judged after URL decoding: ..%2Fx.jpg becomes ../x.jpg, which would climb out of
    // its folder, and %00 becomes a NUL byte.
    const struct {
        const char* target;
        std::optional<std::string> body;
        const char* message;
    } refused[] = {
        {"/images/derived", "bytes", "Missing name"},
        {"/images/derived?name=", "bytes", "Missing name"},
        {"/images/derived?name=frame1.jpg", std::nullopt, "Missing image body"},
        {"/images/derived?name=frame1.jpg", "", "Missing image body"},
        {"/images/derived?name=..%2Fx.jpg", "bytes", "Invalid derived image name"},
        {"/images/derived?name=%00", "bytes", "Invalid derived image name"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.target);
        const auto reply = post(c.target, c.body);
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(errorOf(reply), c.message);
    }
    // This is where ../x.jpg would land if it were taken relative to the images folder.
    EXPECT_FALSE(fs::exists(files.path() / "x.jpg"));

    // The body is stored byte for byte; plain text passes, so the route does not insist on a
    // decodable image. The path in the reply is relative to the images folder.
    const auto saved = post("/images/derived?name=frame1.jpg", "composite bytes");
    ASSERT_EQ(saved.status, 200);
    EXPECT_EQ(json::parse(saved.body), json({{"relativePath", ".kioskedits/frame1.jpg"}}));
    EXPECT_EQ(readFile(images / ".kioskedits" / "frame1.jpg"), "composite bytes");
}

TEST_F(ImageRoutesTest, BrowseGroupsTheDatedFolderWithoutContactDetails) {
    photo("ABC_1.jpg");
    photo("ABC_2.jpg");
    photo("XYZ_1.jpg");
    start();
    const auto reply = get(std::string("/images/browse?date=") + kDay);
    ASSERT_EQ(reply.status, 200);
    const auto browse = json::parse(reply.body);
    EXPECT_EQ(browse.at("date"), kDay);
    // Three photos make two groups, ABC and XYZ.
    ASSERT_EQ(browse.at("groups").size(), 2u);
    // Without a database the contact members are absent altogether, not present with null or empty
    // values.
    for (const auto& group : browse.at("groups")) {
        EXPECT_FALSE(group.contains("email"));
        EXPECT_FALSE(group.contains("phone"));
    }
}

TEST_F(ImageRoutesTest, BrowseCarriesEachCodesNewestContact) {
    photo("ABC_1.jpg");
    photo("XYZ_1.jpg");
    photo("QRS_1.jpg");
    photo("NEW_1.jpg");
    // 1920 only repeats the default preview width, to reach the second parameter.
    start(1920, true);
    auto& database = *server->context.database;
    // Rows go straight into the database, as code, email, phone and three unset values. ABC gets
    // two, and the later one has no phone, which tells "newest row" apart from "newest value of
    // each column".
    database.insertContact("ABC", "old@example.com", "111", std::nullopt, std::nullopt, std::nullopt);
    database.insertContact("ABC", "new@example.com", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    database.insertContact("XYZ", std::nullopt, "222", std::nullopt, std::nullopt, std::nullopt);
    // The row is for "new" while the photo's code is NEW. Contacts are matched by exact case,
    // unlike searches and hero choices.
    database.insertContact("new", "lower@example.com", "333", std::nullopt, std::nullopt, std::nullopt);

    const auto reply = get(std::string("/images/browse?date=") + kDay);
    ASSERT_EQ(reply.status, 200);
    const auto browse = json::parse(reply.body);
    std::map<std::string, json> groups;
    // Keyed by code, so the checks do not depend on the order of the groups.
    for (const auto& group : browse.at("groups")) groups[group.at("code")] = group;
    ASSERT_EQ(groups.size(), 4u);
    // The newest row alone speaks: its missing phone is not filled from the older row.
    EXPECT_EQ(groups["ABC"].value("email", ""), "new@example.com");
    EXPECT_FALSE(groups["ABC"].contains("phone"));
    EXPECT_FALSE(groups["XYZ"].contains("email"));
    // value() answers "" for a missing member, so an absent phone shows as a plain mismatch and
    // not as an exception.
    EXPECT_EQ(groups["XYZ"].value("phone", ""), "222");
    for (const char* code : {"QRS", "NEW"}) {  // no row, or a row of another letter case
        EXPECT_FALSE(groups[code].contains("email")) << code;
        EXPECT_FALSE(groups[code].contains("phone")) << code;
    }
}

}  // namespace
}  // namespace mevo::testing
