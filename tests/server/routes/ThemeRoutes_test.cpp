/*
 * Posts themes and asset files to an in-process server and checks the reply, the files on disk and
 * the theme index together. The fixture puts a ThemeService over a folder in the server's own
 * home, and the requests reach it through the publish and asset routes. GoogleTest builds the
 * fixture anew for each test, so a test that needs a stored theme publishes it first. One test
 * runs without the fixture to see the answer when no theme service is set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "server/routes/RouteTestServer.h"
#include "services/themes/ThemeService.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;
using testing::bodyOf;

// The keys are deliberately not in alphabetical order: a server that parsed and encoded the theme
// again with sorted keys would fail the comparison with the stored file.
constexpr const char* kSpring =
    R"({"welcomeTitle":"Hi","primary":"#1","secondary":"#2","accent":"#3","background":"#4",)"
    R"("textOnPrimary":"#5","textOnBackground":"#6","welcomeSubtitle":"Tap"})";

class ThemeRoutesTest : public ::testing::Test {
protected:
    // The services callback is where the store enters the server's context; the routes answer 503
    // when it is not there.
    ThemeRoutesTest()
        : server({.workerThreads = 4, .extraRoutes = nullptr, .services = [](testing::RouteTestServer& s) {
                      s.context.themes = std::make_shared<ThemeService>(s.home.path() / "Kiosk", std::nullopt, nullptr,
                                                                        s.clock);
                  }}) {}

    // The request is written out by hand, so the target must already be percent-encoded. An empty
    // body goes out with Content-Length 0, which the missing-body cases depend on.
    std::optional<testing::ParsedReply> post(const std::string& target, const std::string& body) const {
        return server.send("POST " + target + " HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) +
                           "\r\n\r\n" + body);
    }
    // Asks the store for the folder, so the tests follow its layout instead of repeating it.
    fs::path themeFile(const std::string& name) const { return server.context.themes->themeFolder(name) / "theme.json"; }

    testing::RouteTestServer server;
};

TEST_F(ThemeRoutesTest, APublishedThemeIsStoredAsSentAndActivatedOnlyByExactlyTrue) {
    auto reply = post("/themes/publish?name=Spring", kSpring);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(bodyOf(reply), (nlohmann::json{{"recorded", 1}, {"success", true}}));
    EXPECT_EQ(readFile(themeFile("Spring")), kSpring);

    // The publish itself succeeds; a value other than the exact "true" is no error, it just
    // activates nothing.
    EXPECT_EQ(post("/themes/publish?name=Spring&activate=TRUE", kSpring)->status, 200);
    EXPECT_FALSE(server.context.themes->activeThemeName());
    EXPECT_EQ(post("/themes/publish?name=Spring&display=Spring%20Look&activate=true", kSpring)->status, 200);
    EXPECT_EQ(server.context.themes->activeThemeName(), "Spring");
    // The display name arrives percent-decoded, and the entry made by the earlier publishes under
    // this name now carries it.
    EXPECT_EQ(server.context.themes->currentIndex().themes.at(0).displayName, "Spring Look");
}

TEST_F(ThemeRoutesTest, RefusalsAnswerTheirTextAndLeaveTheStoredThemeAlone) {
    // A stored theme has to exist first, so that the checks at the end can tell whether a refused
    // request changed it.
    ASSERT_EQ(post("/themes/publish?name=Spring", kSpring)->status, 200);
    // The shared end of the name errors. It begins with the quote that closes the name, as in
    // 'Spring Sale'.
    const std::string invalid = "'. Use letters, digits, hyphen, or underscore only.";
    struct Case {
        std::string target;
        std::string body;
        std::string error;
    };
    // With both name and body missing the answer is "Missing name", so the name is checked first.
    // The 65 letters are all allowed characters, so that name is refused for its length. File
    // names are judged after decoding: ..%2Fx.png is ../x.png by then. Theme.JSON shows that
    // letter case does not get round the reserved names.
    const std::vector<Case> cases{
        {"/themes/publish", kSpring, "Missing name"},
        {"/themes/publish?name=", kSpring, "Missing name"},
        {"/themes/publish?name=Spring", "", "Missing theme.json body"},
        {"/themes/publish", "", "Missing name"},
        {"/themes/publish?name=Spring%20Sale", kSpring, "Invalid theme name 'Spring Sale" + invalid},
        // Control characters are shown escaped: a NUL would otherwise end the text.
        {"/themes/publish?name=abc%09", kSpring, "Invalid theme name 'abc\\t" + invalid},
        {"/themes/publish?name=ab%00cd", kSpring, "Invalid theme name 'ab\\x00cd" + invalid},
        {"/themes/publish?name=" + std::string(65, 'a'), kSpring, "Invalid theme name '" + std::string(65, 'a') + invalid},
        {"/themes/asset?name=Spring", "PNG", "Missing name or file"},
        {"/themes/asset?name=Spring&file=logo.png", "", "Missing asset body"},
        {"/themes/asset?name=Spring&file=..%2Fx.png", "PNG", "Failed to write theme data: Invalid asset filename"},
        {"/themes/asset?name=Spring&file=a%2Fb.png", "PNG", "Failed to write theme data: Invalid asset filename"},
        {"/themes/asset?name=Spring&file=x%00.png", "PNG", "Failed to write theme data: Invalid asset filename"},
        {"/themes/asset?name=Spring&file=.", "PNG", "Failed to write theme data: Invalid asset filename"},
        // The store's own records and hidden names are never assets.
        {"/themes/asset?name=Spring&file=theme.json", "{}", "Failed to write theme data: Invalid asset filename"},
        {"/themes/asset?name=Spring&file=Theme.JSON", "{}", "Failed to write theme data: Invalid asset filename"},
        {"/themes/asset?name=Spring&file=ThemeIndex.json", "{}", "Failed to write theme data: Invalid asset filename"},
        {"/themes/asset?name=Spring&file=bundle.json", "{}", "Failed to write theme data: Invalid asset filename"},
        {"/themes/asset?name=Spring&file=.hidden", "PNG", "Failed to write theme data: Invalid asset filename"},
    };
    for (const auto& [target, body, error] : cases) {
        const auto reply = post(target, body);
        ASSERT_TRUE(reply) << target;
        EXPECT_EQ(reply->status, 400) << target;
        EXPECT_EQ(bodyOf(reply).value("error", ""), error) << target;
    }
    // Text that does not parse, JSON that is not an object, and an object lacking most theme
    // fields are all read errors. Just the start of the message is compared, which leaves the
    // detail after it free to change.
    for (const std::string body : {"not json", "[]", R"({"secondary":"#2"})"}) {
        const auto reply = post("/themes/publish?name=Spring", body);
        EXPECT_EQ(reply->status, 400);
        EXPECT_TRUE(bodyOf(reply).value("error", "").starts_with("Failed to read theme data: ")) << body;
    }
    // A status of 400 does not prove that nothing was written, so the disk is checked as well.
    EXPECT_EQ(readFile(themeFile("Spring")), kSpring);
    EXPECT_FALSE(fs::exists(server.context.themes->themeFolder("Spring") / "ThemeIndex.json"));
    EXPECT_FALSE(fs::exists(server.context.themes->themeFolder("Spring") / ".hidden"));
    EXPECT_FALSE(fs::exists(server.context.themes->themeFolder("Spring Sale")));
    // This is where ../x.png would have landed, one level above the Spring folder.
    EXPECT_FALSE(fs::exists(server.context.themes->themesFolder() / "x.png"));

    // An ordinary file name still works, so the refusals above came from the names and not from a
    // store that fails every write.
    EXPECT_EQ(post("/themes/asset?name=Spring&file=logo.png", "PNG")->status, 200);
    EXPECT_EQ(readFile(server.context.themes->themeFolder("Spring") / "logo.png"), "PNG");
}

TEST(ThemeRoutesWithoutStoreTest, AnswerThatTheServiceIsMissing) {
    testing::RouteTestServer server;
    for (const std::string target : {"/themes/publish?name=Spring", "/themes/asset?name=Spring&file=a.png"}) {
        // A body of {} lacks the theme fields and would be refused with 400 if it were read, so
        // 503 shows that the missing service is noticed first.
        const auto reply =
            server.send("POST " + target + " HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 503);
        EXPECT_EQ(bodyOf(reply).value("error", ""), "Theme service not available");
    }
}

TEST_F(ThemeRoutesTest, AThemeFolderTheStoreCannotMakeAnswers400WithItsText) {
    // Permissions cannot make the store fail for root: a file where a folder must go can.
    const auto themes = server.context.themes->themeFolder("Spring").parent_path();
    // Only the level above is created, so that the themes folder's own path is still free for the
    // file.
    fs::create_directories(themes.parent_path());
    // No directory can be made beneath a regular file, so creating the Spring folder fails for
    // every user.
    writeFileAtomically(themes, "not a folder");
    const auto reply = post("/themes/publish?name=Spring", kSpring);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 400);
    // The rest of the message comes from the failed write, so only its fixed start is compared.
    EXPECT_TRUE(bodyOf(reply).value("error", "").starts_with("Failed to write theme data: ")) << bodyOf(reply);
}

}  // namespace
}  // namespace mevo
