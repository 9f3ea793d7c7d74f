/*
 * Posts jobs to /jobs and compares the reply with what the request left behind: the job folder on
 * disk, the log lines and the last recorded cart. A test first adds the photos it names, then
 * takes a valid request from job(), changes just the fields it is about and hands it to send. The
 * jobPath in a 201 reply is relative to base(), and joining the two leads to the folder whose
 * files are then read back. The cases cover a normal job, thumbnails that cannot be made, a
 * failing job service, paths that climb out of their folders, a line feed in a logged value and
 * fifty requests at once.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <thread>

#include <pugixml.hpp>

#include "models/JobRecords.h"
#include "services/jobs/JobFolderLayout.h"
#include "server/routes/JobRouteFixture.h"
#include "support/LogCapture.h"

namespace mevo::testing {
namespace {

namespace fs = std::filesystem;

// Matches a job id made of date, time and milliseconds, such as 2024-06-01_12-30-05.123. It is
// used with regex_match, so extra text before or after the stamp fails too.
const std::regex kStamp(R"(\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2}\.\d{3})");

class JobRouteJobsTest : public JobRouteTest {
protected:
    // The result is empty when no reply could be had, so tests assert it before they dereference
    // it.
    std::optional<ParsedReply> send(const JobRequest& request) { return post("/jobs", request.toJson().dump()); }

    // The job folder of a 201 reply, checked to be complete: job.xml parses and names every
    // photo, each of which is in the folder byte for byte, and so is the template.
    fs::path expectCompleteFolder(const ParsedReply& reply, const std::vector<std::string>& photos) {
        // A body that is not JSON, or one without jobId or jobPath, throws here and fails the
        // calling test.
        const auto body = nlohmann::json::parse(reply.body);
        const std::string jobId = body.at("jobId");
        const fs::path folder = base() / body.at("jobPath").get<std::string>();
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
        pugi::xml_document document;
        EXPECT_TRUE(document.load_file((folder / "job.xml").c_str()));
        const std::string xml = fileText(folder / "job.xml");
        for (const auto& photo : photos) {
            // The same mirrored path serves twice: as the text looked for in job.xml and as the
            // photo's place below the job's Images folder. The two must agree, or the job would
            // name a file it does not hold.
            const std::string mirrored = mirroredImagePath(imagesFolder(), photo);
            EXPECT_NE(xml.find(mirrored), std::string::npos) << mirrored;
            EXPECT_EQ(fileText(folder / "Images" / mirrored), fileText(imagesFolder() / photo));
        }
        EXPECT_EQ(fileText(folder / "Templates" / "4x6.xml"), kTemplate);
        return folder;
    }
};

TEST_F(JobRouteJobsTest, WritesTheJobFolderAnswers201AndRecordsTheCart) {
    addPhoto("06-01-2024/ABC123_0001.jpg");
    LogCapture log;
    const auto reply = send(job("06-01-2024/ABC123_0001.jpg"));
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->status, 201) << reply->body;
    EXPECT_EQ(reply->reason, "Created");
    EXPECT_EQ(reply->header("Content-Type"), "application/json; charset=utf-8");

    const auto body = nlohmann::json::parse(reply->body);
    const std::string jobId = body.at("jobId");
    EXPECT_TRUE(std::regex_match(jobId, kStamp)) << jobId;
    // The whole object is compared, so an added, missing or renamed member fails the test. The
    // folder name is the job id plus .zemajob.
    EXPECT_EQ(body, nlohmann::json({{"jobId", jobId},
                                    {"jobPath", "Jobs/Pending/" + jobId + ".zemajob"},
                                    {"message", "Job created"},
                                    {"success", true}}));
    expectCompleteFolder(*reply, {"06-01-2024/ABC123_0001.jpg"});
    // Exactly one folder may exist: a leftover or a second folder for the same request would show
    // up here.
    EXPECT_EQ(jobFolders(), std::vector<std::string>{jobId + ".zemajob"});

    const std::string text = log.text();
    // Both positions are taken from one snapshot of the log, so comparing them shows the order of
    // the lines: the job is logged as received before the entitlement check is reported as
    // skipped.
    const auto received = text.find("JOB received code=ABC123 plu=4x6");
    const auto skipped = text.find("ENTITLEMENT skipped in /jobs \u2014 theme service unavailable");
    ASSERT_NE(received, std::string::npos) << text;
    ASSERT_NE(skipped, std::string::npos) << text;
    EXPECT_LT(received, skipped);

    const auto cart = lastCart();
    ASSERT_TRUE(cart);
    EXPECT_EQ(cart->kioskId, "K1");
    EXPECT_EQ(cart->code, "ABC123");
    EXPECT_EQ(cart->items, (std::vector<KioskSessionItem>{{"4x6", 1, 0}}));
    ASSERT_EQ(cart->photos.size(), 1u);
    // The size is asserted before the bytes are indexed. FF D8 are the two bytes that open a JPEG,
    // which shows that the thumbnail holds image data and not an error text.
    ASSERT_GE(cart->photos[0]->size(), 3u);
    EXPECT_EQ((*cart->photos[0])[0], 0xFF);
    EXPECT_EQ((*cart->photos[0])[1], 0xD8);
}

TEST_F(JobRouteJobsTest, AnEmptyImageIdMakesNoThumbnailButTheCartIsRecorded) {
    addPhoto("06-01-2024/ABC123_0001.jpg");
    auto request = job("06-01-2024/ABC123_0001.jpg");
    // Without an id no picture can be looked up for the cart. The job itself must not suffer:
    // still 201, still one 4x6 in the items, just no photo.
    request.currentImage.id = "";
    const auto reply = send(request);
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->status, 201) << reply->body;
    const auto cart = lastCart();
    ASSERT_TRUE(cart);
    EXPECT_EQ(cart->items, (std::vector<KioskSessionItem>{{"4x6", 1, 0}}));
    EXPECT_TRUE(cart->photos.empty());
}

TEST_F(JobRouteJobsTest, AnUnknownImageLeavesTheThumbnailOutOnly) {
    addPhoto("06-01-2024/ABC123_0001.jpg");
    auto request = job("06-01-2024/ABC123_0001.jpg");
    // Here the id is filled in but belongs to no photo. The outcome has to match the empty id: the
    // job is made and the cart's photo list is empty.
    request.currentImage.id = "000000000000";
    const auto reply = send(request);
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->status, 201) << reply->body;
    const auto cart = lastCart();
    ASSERT_TRUE(cart);
    EXPECT_TRUE(cart->photos.empty());
}

TEST_F(JobRouteJobsTest, AJobServiceFailureIs500AndLeavesTheCartAlone) {
    addPhoto("06-01-2024/ABC123_0001.jpg");
    // A plain file where the pending folder belongs: the folder cannot be made (tests run as
    // root, so permission bits would stop nothing).
    writeFileText(pending(), "not a folder");
    const auto reply = send(job("06-01-2024/ABC123_0001.jpg"));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 500);
    EXPECT_FALSE(nlohmann::json::parse(reply->body).at("error").get<std::string>().empty()) << reply->body;
    // The cart may be recorded only once the job has been made; a failed job must not leave a cart
    // behind.
    EXPECT_FALSE(lastCart());
}

TEST_F(JobRouteJobsTest, KioskPathsLeavingTheirFoldersStayOutOfTheJob) {
    addPhoto("06-01-2024/ABC123_0001.jpg");
    writeFileText(media() / "outside" / "t.xml", "<template>outside</template>");
    writeFileText(media() / "secret.jpg", "secret bytes");
    const auto outsideBefore = filesBelow(media() / "outside");

    struct Case {
        std::string templatePath;
        std::string relativePath;
    };
    // The cases break out through the template alone, by climbing and by an absolute path, then
    // through the photo alone, then through both. That way neither check can hide behind the
    // other.
    for (const Case& c : {Case{"../../outside/t.xml", "06-01-2024/ABC123_0001.jpg"},
                          Case{"/etc/t.xml", "06-01-2024/ABC123_0001.jpg"},
                          Case{"4x6.xml", "../../secret.jpg"},
                          Case{"../../outside/t.xml", "../../secret.jpg"}}) {
        SCOPED_TRACE(c.templatePath + " " + c.relativePath);
        auto request = job("06-01-2024/ABC123_0001.jpg");
        request.templatePath = c.templatePath;
        request.currentImage.relativePath = c.relativePath;
        // The list holds its own copy of the image, so it is rebuilt after the path was changed;
        // otherwise it would still carry the path that job() put there.
        request.allImages = {request.currentImage};
        const auto reply = send(request);
        ASSERT_TRUE(reply);
        // Such a request is not refused. The job is made with its job.xml, and the outside file is
        // simply not taken in.
        ASSERT_EQ(reply->status, 201) << reply->body;
        const fs::path folder = base() / nlohmann::json::parse(reply->body).at("jobPath").get<std::string>();
        EXPECT_TRUE(fs::exists(folder / "job.xml"));
        // Files are judged by content, not by name, because a copied file could have been stored
        // under another name.
        for (const auto& file : filesBelow(folder)) {
            const std::string bytes = fileText(folder / file);
            EXPECT_NE(bytes, "<template>outside</template>") << file;
            EXPECT_NE(bytes, "secret bytes") << file;
        }
    }
    // Nothing was written next to the job folders' parents or beside the outside files.
    EXPECT_EQ(filesBelow(media() / "outside"), outsideBefore);
    // This is a list of permitted names, so a stray file of any other name fails. A feature that
    // adds a new entry to this folder or to base() has to extend the matching list.
    for (const auto& entry : fs::directory_iterator(media())) {
        const auto name = entry.path().filename().string();
        EXPECT_TRUE(name == "ZEMA" || name == "Images" || name == "outside" || name == "secret.jpg") << name;
    }
    for (const auto& entry : fs::directory_iterator(base())) {
        const auto name = entry.path().filename().string();
        EXPECT_TRUE(name == "Jobs" || name == "Templates" || name == "Packages" || name == ".cache") << name;
    }
    EXPECT_EQ(fileText(media() / "secret.jpg"), "secret bytes");
}

TEST_F(JobRouteJobsTest, ACodeHoldingALineFeedIsLoggedOnOneLine) {
    addPhoto("06-01-2024/ABC123_0001.jpg");
    LogCapture log;
    auto request = job("06-01-2024/ABC123_0001.jpg");
    // Logged raw, this code would split the entry into "...code=AB" and "C12 plu=4x6...". The loop
    // below therefore wants C12 on the same line as AB and no line that starts with C12.
    request.code = "AB\nC12";
    const auto reply = send(request);
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->status, 201) << reply->body;
    ASSERT_TRUE(log.waitFor("JOB received code=AB"));
    EXPECT_EQ(log.count("JOB received code=AB"), 1);
    std::istringstream lines(log.text());
    for (std::string line; std::getline(lines, line);) {
        if (line.find("JOB received code=AB") != std::string::npos) {
            EXPECT_NE(line.find("C12 plu=4x6"), std::string::npos) << line;
        }
        EXPECT_FALSE(line.starts_with("C12")) << line;
    }
}

TEST_F(JobRouteJobsTest, FiftyKiosksSendingAtOnceGetFiftyCompleteJobs) {
    const std::vector<std::string> photos = {"06-01-2024/ABC123_0001.jpg", "06-01-2024/ABC123_0002.jpg",
                                             "06-01-2024/XYZ789_0001.jpg"};
    for (const auto& photo : photos) addPhoto(photo);

    constexpr int kKiosks = 50;
    // Sized before the threads start, so that each thread writes only its own element and the
    // vector never reallocates under them. This is why no lock is needed.
    std::vector<std::optional<ParsedReply>> replies(kKiosks);
    std::vector<std::thread> kiosks;
    for (int i = 0; i < kKiosks; ++i) {
        // Several kiosks print the same photo at once.
        kiosks.emplace_back([&, i] {
            auto request = job(photos[i % photos.size()], "K" + std::to_string(i));
            // Odd kiosks ask for an edit, so the same photo is wanted both plain and edited: with
            // three photos, kiosks 0 and 3 share the first one, and only kiosk 3 changes the
            // exposure.
            if (i % 2) request.edits.exposure = 0.5;
            replies[i] = send(request);
        });
    }
    // All threads are joined before the first ASSERT. An early return with a joinable thread in
    // the vector would end the whole test program.
    for (auto& kiosk : kiosks) kiosk.join();

    std::set<std::string> ids;
    for (int i = 0; i < kKiosks; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(replies[i]);
        ASSERT_EQ(replies[i]->status, 201) << replies[i]->body;
        // The set drops duplicates. Ids go down to the millisecond, and fifty requests at once can
        // easily fall into the same one, so the count of 50 below proves that clashes are
        // resolved.
        ids.insert(nlohmann::json::parse(replies[i]->body).at("jobId").get<std::string>());
        const fs::path folder = base() / nlohmann::json::parse(replies[i]->body).at("jobPath").get<std::string>();
        EXPECT_TRUE(fs::exists(folder / "job.xml"));
        EXPECT_EQ(filesBelow(folder).size(), 3u) << folder;  // job.xml, the photo, the template
    }
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(kKiosks));
    EXPECT_EQ(jobFolders().size(), static_cast<std::size_t>(kKiosks));
    // Working files marked _zema_tmp_ must be gone from the photo folder once all the jobs are
    // answered.
    for (const auto& file : filesBelow(imagesFolder())) EXPECT_EQ(file.find("_zema_tmp_"), std::string::npos) << file;
}

}  // namespace
}  // namespace mevo::testing
