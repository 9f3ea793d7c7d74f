/*
 * Downloads single images from the pickup fake into one dated folder and checks what the service
 * leaves behind: the returned path or the thrown message, and the folder's listing. The size and
 * setting cases craft replies whose body and announced length can disagree; later cases replace
 * the move step to force a name clash or a full disk. A separate test calls the name-building
 * functions directly. A download needs a service made first, because the fixture starts without
 * one.
 */
#include <gtest/gtest.h>

#include "services/remoteprint/RemoteOrderFixture.h"
#include "services/remoteprint/RemotePrintError.h"
#include "services/remoteprint/RemotePrintNames.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;
using testing::FakeReply;

class RemoteImageDownloadTest : public testing::RemoteOrderFixture {
protected:
    RemoteImageDownloadTest() { fs::create_directories(folder); }

    // The failure's text; "" when the download succeeded.
    std::string failureOf(const std::string& url, const std::string& code = "A") {
        // Calls through the fixture's service pointer, so makeWorkingService() must have run
        // before this.
        try {
            service->downloadImage(url, code, folder);
        } catch (const std::exception& error) {
            return error.what();
        }
        return "";
    }

    const fs::path folder = images / "03-13-2025";
};

TEST_F(RemoteImageDownloadTest, SizesAtAndPastTheLimitsAndRefusedReplies) {
    set(settings_catalogue::maxRemoteImageSizeBytes.key, 60000);
    makeWorkingService();
    // Without an announced length the size shows only while the body arrives, which is why this
    // failure names the temp file, while the announced 70000 bytes fail with the address.
    FakeReply unannounced = FakeReply::text(200, imageOfSize(60001), "image/jpeg");
    unannounced.noLength = true;
    FakeReply exact = FakeReply::text(200, imageOfSize(60000), "image/jpeg");
    exact.noLength = true;
    struct Case {
        const char* name;
        FakeReply reply;
        std::string failure;  // "" for a saved image; "<url>" and "<temp>" stand for the addresses
    };
    // The bounds are inclusive at both ends: 51200 bytes (50 * 1024) and 60000 are saved, 51199
    // and 60001 are not. The 206 reply is refused by its status although its size would pass.
    const Case cases[] = {
        {"at the limit", exact, ""},
        {"smallest", FakeReply::text(200, imageOfSize(51200), "image/jpeg"), ""},
        {"one byte past, streamed", unannounced, "Image exceeds maximum allowed size (60001 bytes): <temp>"},
        {"announced past", FakeReply::text(200, imageOfSize(70000), "image/jpeg"),
         "Image exceeds maximum allowed size (70000 bytes): <url>"},
        {"too small", FakeReply::text(200, imageOfSize(51199), "image/jpeg"), "Image download failed (-1): <url>"},
        {"404", FakeReply::text(404, "gone"), "Image download failed (404): <url>"},
        {"206", FakeReply::text(206, imageOfSize(60000)), "Image download failed (206): <url>"},
    };
    int index = 0;
    std::size_t savedCount = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto url = serve("/case" + std::to_string(index++) + ".jpg", c.reply);
        const auto failure = failureOf(url);
        if (c.failure.empty()) {
            EXPECT_EQ(failure, "");
            ++savedCount;
        } else if (c.failure.ends_with("<temp>")) {
            // Drops the six characters of "<temp>". What follows this prefix in the message is the
            // temp path itself, which the last check of this branch looks up on disk.
            const auto prefix = c.failure.substr(0, c.failure.size() - 6);
            ASSERT_TRUE(failure.starts_with(prefix + (folder / ".zema-remote-").string())) << failure;
            EXPECT_TRUE(failure.ends_with(".download")) << failure;
            EXPECT_FALSE(fs::exists(failure.substr(prefix.size())));
        } else {
            EXPECT_EQ(failure, c.failure.substr(0, c.failure.size() - 5) + url);
        }
        // Only whole images stay: no temp file, nothing hidden.
        const auto saved = names(folder);
        // The folder is not emptied between cases, so the count runs 1, 2 and then stays at 2
        // through the five refusals.
        EXPECT_EQ(saved.size(), savedCount);
        for (const auto& name : saved) EXPECT_NE(name.front(), '.') << name;
    }
}

TEST_F(RemoteImageDownloadTest, NoUsableLimitSetMeansFiftyMebibytes) {
    makeWorkingService();
    FakeReply over = FakeReply::text(200, imageOfSize(51200), "image/jpeg");
    // 52428800 is 50 * 1024 * 1024. Only the announced length is that large; the body stays at
    // 51200 bytes, so no huge image has to be built.
    over.announcedLength = 52428801;
    FakeReply atLimit = over;
    atLimit.announcedLength = 52428800;
    const auto overUrl = serve("/over.jpg", over);
    const auto atUrl = serve("/at.jpg", atLimit);
    // The service already exists when the setting changes, so the limit has to be read for each
    // download and not once at construction.
    for (const nlohmann::json& setting : {nlohmann::json(0), nlohmann::json(-5), nlohmann::json()}) {
        SCOPED_TRACE(setting.dump());
        // The null entry means a missing setting. It comes last, so the -5 stored by the pass
        // before is there to be removed.
        if (setting.is_null()) {
            ASSERT_FALSE(settings->remove(settings_catalogue::maxRemoteImageSizeBytes.key));
        } else {
            set(settings_catalogue::maxRemoteImageSizeBytes.key, setting);
        }
        EXPECT_EQ(failureOf(overUrl), "Image exceeds maximum allowed size (52428801 bytes): " + overUrl);
        // Announced at the limit it passes the check (and then ends short of its length).
        EXPECT_EQ(failureOf(atUrl).find("exceeds"), std::string::npos);
        EXPECT_EQ(names(folder), std::vector<std::string>{});
    }
}

TEST_F(RemoteImageDownloadTest, CodesFromOutsideStayOneFileInTheDatedFolder) {
    makeWorkingService();
    const auto url = serveImage("/photos/x.PNG", imageOfSize(51200));
    struct Case {
        std::string code;
        std::string prefix;
    };
    // In "../x" the leading dot and the slash turn into underscores and a further one ends the
    // code part, giving "_._x_". The inner dot may stay, since without a slash it cannot climb out
    // of the folder.
    const Case cases[] = {
        {"../x", "_._x_"}, {"..", "__"}, {"a/b", "a_b_"}, {"a\\b", "a_b_"}, {"", "REMOTE_"},
        {"A-B*C@D", "A_B_C_D_"}, {std::string("t\tab\x01", 6), "t_ab___"},  // the NUL as well
        {".hidden", "_hidden_"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const auto saved = service->downloadImage(url, c.code, folder);
        EXPECT_EQ(saved.parent_path(), folder);
        const auto name = saved.filename().string();
        EXPECT_TRUE(name.starts_with(c.prefix)) << name;
        EXPECT_EQ(name.size(), c.prefix.size() + 8) << name;  // four hex digits and ".PNG"
        EXPECT_TRUE(name.ends_with(".PNG")) << name;
    }
    // The ending of "_", four hex digits and ".PNG" takes 9 of the 150 characters, so 141 of the
    // 300 letters remain.
    const auto longName = service->downloadImage(url, std::string(300, 'z'), folder).filename().string();
    EXPECT_EQ(longName.size(), 150u);
    // "a/b" and "a\b" share the prefix "a_b_" and are kept apart by their drawn digits alone; if
    // one replaced the other, the count would fall short here.
    EXPECT_EQ(names(folder).size(), std::size(cases) + 1);
}

TEST(RemotePrintNames, NamesMadeFromOutsideText) {
    // The number is written as four upper-case hex digits with leading zeros: 0x0A1B as "0A1B", 1
    // as "0001".
    EXPECT_EQ(savedImageName("AB-12", "/p/x.png", 0x0A1B), "AB_12_0A1B.png");
    EXPECT_EQ(savedImageName("", "/p/noext", 0), "REMOTE_0000.jpg");
    EXPECT_EQ(savedImageName("A", "/p/x.toolongext", 0xFFFF), "A_FFFF.jpg");
    EXPECT_EQ(savedImageName("A", "/p/x.j%70g", 1), "A_0001.jpg");
    // The only dot belongs to a folder name, so the image has no extension and gets the fallback
    // ".jpg".
    EXPECT_EQ(savedImageName("A", "/p.d/x", 1), "A_0001.jpg");
    // Cut on a character boundary: "é" is two bytes and never split.
    std::string accented;
    for (int i = 0; i < 100; ++i) accented += "\u00e9";
    // The ending "_0001.jpg" takes 9 bytes and leaves 141. Seventy characters fill 140 of them and
    // the odd byte stays unused, so the check is for at most 150, not exactly 150.
    const auto cut = savedImageName(accented, "/x.jpg", 1);
    EXPECT_LE(cut.size(), 150u);
    EXPECT_TRUE(cut.ends_with("\u00e9_0001.jpg")) << cut;

    // Stricter than the image names: no dot survives here, while hyphen and underscore do. The six
    // characters before x become six underscores, and in the next case the two bytes of "é" become
    // two.
    EXPECT_EQ(safeOrderIdForName("../../x"), "______x");
    EXPECT_EQ(safeOrderIdForName("a/b\xc3\xa9-_9"), "a_b__-_9");
    EXPECT_EQ(safeOrderIdForName(std::string(100, 'q')).size(), 64u);
    const auto staging = stagingFolderName("a/b");
    EXPECT_TRUE(staging.starts_with(".zema-staging-a_b-")) << staging;
    EXPECT_EQ(staging.size(), std::string(".zema-staging-a_b-").size() + 36);
}

TEST_F(RemoteImageDownloadTest, AClashKeepsTheFileAlreadyThere) {
    // Another image takes the drawn name just before the move.
    bool taken = false;
    auto with = work();
    with.move = [&](const fs::path& from, const fs::path& to) {
        // Only the first move meets a foreign file. The lambda refers to the local flag and the
        // service outlives this test body, so no move may run after the body returns.
        if (!std::exchange(taken, true)) testing::writeBytes(to, "photographer's file");
        return moveIntoPlace(from, to);
    };
    makeWorkingService(with);
    const auto url = serveImage("/x.jpg", imageOfSize(51200));
    const auto saved = service->downloadImage(url, "A", folder);
    const auto all = names(folder);
    ASSERT_EQ(all.size(), 2u);
    for (const auto& name : all) {
        const auto bytes = readFile(folder / name);
        // The drawn digits decide the sort order, so the two files are told apart by path, not by
        // position.
        if (folder / name == saved) {
            EXPECT_EQ(bytes->size(), 51200u);
        } else {
            EXPECT_EQ(bytes, "photographer's file");
        }
    }
}

TEST_F(RemoteImageDownloadTest, AFailedMoveLeavesNoTempFile) {
    auto with = work();
    // This replacement moves nothing, so the finished download is still under its temp name when
    // the error comes back, and the service has to remove it.
    with.move = [](const fs::path&, const fs::path&) { return std::make_error_code(std::errc::no_space_on_device); };
    makeWorkingService(with);
    EXPECT_NE(failureOf(serveImage("/x.jpg", imageOfSize(51200))), "");
    EXPECT_EQ(names(folder), std::vector<std::string>{});
}

}  // namespace
}  // namespace mevo
