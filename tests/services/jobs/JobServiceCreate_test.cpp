/*
 * Runs createJob against real folders and checks what it leaves behind: the job folder, job.xml,
 * the database rows and the log. Tests start from one request with two photos and a template,
 * change the part they are about, and hand it to a service from makeService, with or without a
 * database. Photos are written before job.xml, so a folder without job.xml is a job that did not
 * finish. Ids are times to the millisecond from the fixture's clock, which lets tests name them
 * exactly: .512 for the first job and .513 for the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <thread>

#include "platform/XmpMetadata.h"
#include "services/database/DatabaseService.h"
#include "services/jobs/JobError.h"
#include "services/jobs/JobFixture.h"
#include "services/jobs/JobFolderLayout.h"
#include "services/jobs/JobImageWriter.h"
#include "support/LogCapture.h"
#include "support/SqliteTool.h"
#include "support/TestImages.h"
#include "support/XmlLint.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;
using testing::readText;
using testing::writeText;

// Sorted paths relative to the folder let a whole tree be compared with one vector. A folder that
// does not exist gives the same empty list as an empty one, so a test that cares about the
// difference must check for the folder itself.
std::vector<std::string> filesBelow(const fs::path& folder) {
    std::vector<std::string> files;
    if (!fs::exists(folder)) return files;
    // By default the iterator does not descend into links to folders, so a file behind a link such
    // as leak is listed only at its real place.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder).string());
    }
    // Directory order is unspecified. Comparing with a fixed list needs a stable order, and
    // std::set_difference in the kiosk path test requires sorted input.
    std::sort(files.begin(), files.end());
    return files;
}

class JobServiceCreateTest : public testing::JobFixture {
protected:
    void SetUp() override {
        testing::writeJpeg(images / "2024-06-01" / "ABC123_0001.jpg", 64, 48);
        testing::writeJpeg(images / "2024-06-01" / "ABC123_0002.jpg", 64, 48);
        writeText(folders.templates / "Wallet" / "4x6.xml",
                  "<template><layout size=\"{1800, 1200}\"><layer zindex=\"1\" frame=\"{{10, 20}, {300, 200}}\">"
                  "<hasMovableFrame>yes</hasMovableFrame></layer></layout></template>");
        // No request or package names this file. It reaches the job folder because its name is
        // that of the template with _portrait added.
        writeText(folders.templates / "Wallet" / "4x6_portrait.xml", "<template/>");
        // The plucode differs from the package id, which shows where a value came from: PLU-7 was
        // read from this file, while P1 in its place means the fallback block was used.
        writeText(folders.packages / "P1.xml",
                  "<packages plucode=\"PLU-7\"><package id=\"P1\"><output name=\"4x6\"><template>"
                  "<filepath>Wallet/4x6.xml</filepath></template></output></package></packages>");
    }

    // A request without edits. The current image also stands in allImages because that list
    // decides which photos are copied: once it is cleared, no Images folder is made even though
    // currentImage is still set.
    JobRequest request() const {
        JobRequest job;
        job.code = "ABC123";
        job.currentImage = {"img-1", "2024-06-01/ABC123_0001.jpg"};
        job.allImages = {job.currentImage, {"img-2", "2024-06-01/ABC123_0002.jpg"}};
        job.templatePath = "Wallet/4x6.xml";
        job.packageId = "P1";
        job.kioskId = "K1";
        return job;
    }

    fs::path jobFolder(const JobResponse& response) const { return base / response.jobPath; }
    // Expected names come from the same function for the images folder and a relative path, so
    // these tests check where a mirrored name is used, not how it is formed.
    std::string mirrored(const std::string& relative) const {
        return mirroredImagePath(images, relative);
    }

    // The complaint is filled by the lint call and printed only on failure, so a broken document
    // shows its parse error in the test output.
    void expectReadableDocument(const fs::path& folder) {
        std::string complaint;
        EXPECT_TRUE(testing::xmllintAccepts(folder / "job.xml", &complaint)) << complaint;
    }

    std::shared_ptr<DatabaseService> openDatabase() { return std::make_shared<DatabaseService>(home.paths()); }
    // Reads the database file directly instead of asking the service, so a row counts only once it
    // has really been stored.
    std::string query(const std::string& sql) { return testing::sqliteQuery(home.paths().databaseFile(), sql); }
};

TEST_F(JobServiceCreateTest, WritesTheWholeJobFolderAndRecordsIt) {
    auto service = makeService(openDatabase());
    auto job = request();
    // Without a kiosk id the database row must say Unknown, as the query below expects.
    job.kioskId.reset();
    testing::LogCapture log;
    const JobResponse response = service->createJob(job);

    EXPECT_TRUE(response.success);
    // The id is the clock's time to the millisecond. The folder name is the id plus .zemajob, and
    // jobPath is given relative to base, not as an absolute path.
    EXPECT_EQ(response.jobId, "2024-06-01_14-03-27.512");
    EXPECT_EQ(response.jobPath, "Jobs/Pending/2024-06-01_14-03-27.512.zemajob");
    EXPECT_EQ(response.message, "Job created");

    const fs::path folder = jobFolder(response);
    // The request template and the package's print template are one file, copied once.
    EXPECT_EQ(filesBelow(folder), (std::vector<std::string>{"Images/" + mirrored("2024-06-01/ABC123_0001.jpg"),
                                                            "Images/" + mirrored("2024-06-01/ABC123_0002.jpg"),
                                                            "Templates/Wallet/4x6.xml",
                                                            "Templates/Wallet/4x6_portrait.xml", "job.xml"}));
    // A photo without edits is copied byte for byte.
    EXPECT_EQ(readText(folder / "Images" / mirrored("2024-06-01/ABC123_0002.jpg")),
              readText(images / "2024-06-01" / "ABC123_0002.jpg"));
    expectReadableDocument(folder);
    const std::string document = readText(folder / "job.xml");
    EXPECT_NE(document.find("<image1>" + mirrored("2024-06-01/ABC123_0001.jpg") + "</image1>"), std::string::npos);
    EXPECT_NE(document.find("zemaVersion=\"1.6.5\""), std::string::npos);
    EXPECT_NE(document.find("<package id=\"P1\">"), std::string::npos) << document;

    EXPECT_EQ(query("SELECT job_id, code, kiosk_id, source, status FROM print_jobs"),
              "2024-06-01_14-03-27.512|ABC123|Unknown|local|created\n");
    // The item row takes PLU-7 from the package file, and it keeps the photo's path relative to
    // the images folder rather than the mirrored name used in job.xml.
    EXPECT_EQ(query("SELECT job_id, package_id, plu_code, template_path, image_path FROM job_items"),
              "2024-06-01_14-03-27.512|P1|PLU-7|Wallet/4x6.xml|2024-06-01/ABC123_0001.jpg\n");

    EXPECT_EQ(log.count("JOB edits: zoom=1.0, shiftX=0.0, shiftY=0.0, exposure=0.0, rotation=0.0"), 1);
    EXPECT_EQ(log.count("JOB hasEdits=false, currentImage.id=img-1"), 1);
    // One such line is logged for each photo of the list. The match is made on the image id, and
    // it decides which photo receives the edits.
    EXPECT_EQ(log.count("JOB imageRef.id=img-1 vs currentImage.id=img-1, match=true"), 1);
    EXPECT_EQ(log.count("JOB imageRef.id=img-2 vs currentImage.id=img-1, match=false"), 1);
    EXPECT_EQ(log.count("JOB CREATED (2024-06-01_14-03-27.512) 4x6.xml for ABC123_0001.jpg \u2192 "
                        "2024-06-01_14-03-27.512.zemajob"),
              1);
}

// The database only adds rows: the reply, the set of files and the document must not depend on it.
// The job with a database is written first and takes .512, so the one without gets .513.
TEST_F(JobServiceCreateTest, WithoutDatabaseTheReplyAndFolderAreTheSame) {
    const JobResponse withDatabase = makeService(openDatabase())->createJob(request());
    const JobResponse without = makeService()->createJob(request());
    EXPECT_EQ(without.message, withDatabase.message);
    EXPECT_EQ(without.jobPath, "Jobs/Pending/2024-06-01_14-03-27.513.zemajob");
    EXPECT_EQ(filesBelow(jobFolder(without)), filesBelow(jobFolder(withDatabase)));
    auto documentWithout = readText(jobFolder(without) / "job.xml");
    // The two jobs have different ids, so equal bytes also mean that job.xml carries neither the
    // id nor the time.
    EXPECT_EQ(documentWithout, readText(jobFolder(withDatabase) / "job.xml"));
}

// Fixes the exact layout of job.xml, including the indentation of the package block and the
// absence of a newline after the closing data tag. Any change in spacing or element order fails
// here.
TEST_F(JobServiceCreateTest, FallbackDocumentByteForByte) {
    writeText(folders.packages / "P1.xml", "");  // unreadable: the fallback block
    auto job = request();
    // The code is escaped as XML text: A&B<1> must come out as A&amp;B&lt;1&gt;.
    job.code = "A&B<1>";
    // An effect named None is still written as a photoEffect element; it is not treated as having
    // no effect.
    job.edits.photoEffect = "None";
    const JobResponse response = makeService()->createJob(job);
    const std::string first = mirrored("2024-06-01/ABC123_0001.jpg");
    const std::string second = mirrored("2024-06-01/ABC123_0002.jpg");
    EXPECT_EQ(readText(jobFolder(response) / "job.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<data type=\"zema_job\" version=\"1.1\" zemaVersion=\"1.6.5\" zemaBuild=\"1\">\n"
              "    <image1>" + first + "</image1>\n"
              "    <templateInput>Wallet/4x6.xml</templateInput>\n"
              "    <code>A&amp;B&lt;1&gt;</code>\n"
              "        <package type=\"inline\" id=\"P1\" plucode=\"P1\">\n"
              "    </package>\n"
              "    <photoEffect>None</photoEffect>\n"
              "    <allimages>\n"
              "        <filepath>" + first + "</filepath>\n"
              "        <filepath>" + second + "</filepath>\n"
              "    </allimages>\n"
              "</data>");
    expectReadableDocument(jobFolder(response));

    // set returns something that tests false on success. The version in the document then follows
    // the setting in place of 1.6.5, seen here through a newly made service.
    ASSERT_FALSE(settings->set("zemaVersion", "2.0.1"));
    const std::string next = readText(jobFolder(makeService()->createJob(job)) / "job.xml");
    EXPECT_NE(next.find("zemaVersion=\"2.0.1\""), std::string::npos);
}

// A photo that cannot be found does not stop the job. It is left out of Images but keeps its
// filepath entry, so the document still names everything that was asked for.
TEST_F(JobServiceCreateTest, MissingImagesAreListedNotCopied) {
    auto job = request();
    job.allImages.push_back({"img-9", "2024-06-01/ABC123_0009.jpg"});
    job.allImages.push_back({"img-d", "2024-06-01"});  // a folder is no image
    const JobResponse response = makeService()->createJob(job);
    EXPECT_FALSE(fs::exists(jobFolder(response) / "Images" / mirrored("2024-06-01/ABC123_0009.jpg")));
    const std::string document = readText(jobFolder(response) / "job.xml");
    EXPECT_NE(document.find("<filepath>" + mirrored("2024-06-01/ABC123_0009.jpg") + "</filepath>"), std::string::npos);
    EXPECT_NE(document.find("<filepath>" + mirrored("2024-06-01") + "</filepath>"), std::string::npos);

    // Only the list is emptied and currentImage stays set. No Images folder may be made, and the
    // allimages element must still be written, with nothing between its tags.
    job.allImages.clear();
    const JobResponse empty = makeService()->createJob(job);
    EXPECT_FALSE(fs::exists(jobFolder(empty) / "Images"));
    EXPECT_NE(readText(jobFolder(empty) / "job.xml").find("    <allimages>\n    </allimages>\n</data>"), std::string::npos);
}

// The template is changed in the job's copy. An override moves the frame by an offset and keeps
// its size: {10, 20} with {5, -5} becomes {15, 15}, and {300, 200} stays. The graphic is named by
// a path on another volume, but it is found by the part from Graphics onwards below base and
// copied to the same place in the job.
TEST_F(JobServiceCreateTest, LayerOverridesAndGraphicsReachTheTemplateCopy) {
    writeText(base / "Graphics" / "Logos" / "logo.png", "logo");
    writeText(folders.templates / "Moving.xml",
              "<template><layout size=\"{1800, 1200}\"><layer zindex=\"1\" frame=\"{{10, 20}, {300, 200}}\">"
              "<hasMovableFrame>yes</hasMovableFrame></layer><layer type=\"graphic\"><filepath>"
              "/Volumes/Old/Graphics/Logos/logo.png</filepath></layer></layout></template>");
    auto job = request();
    job.templatePath = "Moving.xml";
    job.layerOverrides = {{"1", {5, -5}}};  // position 0 is the graphic layer (no zindex)
    const JobResponse response = makeService()->createJob(job);
    const std::string copy = readText(jobFolder(response) / "Templates" / "Moving.xml");
    EXPECT_NE(copy.find("frame=\"{{15, 15}, {300, 200}}\""), std::string::npos) << copy;
    EXPECT_EQ(readText(jobFolder(response) / "Graphics" / "Logos" / "logo.png"), "logo");
}

// With an empty templatePath, every template in the job folder comes from the package file. Its
// four entries cover a missing landscape file, a path that climbs out, a path through a link and a
// path with a leading slash.
TEST_F(JobServiceCreateTest, PrintTemplatesAndPortraitVariants) {
    writeText(folders.templates / "Sheets" / "8x10_portrait.xml", "<template/>");
    writeText(base.parent_path().parent_path() / "escape.xml", "<outside/>");
    writeText(home.path() / "outside" / "x.xml", "<outside/>");
    writeText(home.path() / "outside" / "x_portrait.xml", "<outside/>");
    // Both x.xml and x_portrait.xml exist behind this link, so their absence from the job shows
    // that they were refused and not merely missing.
    fs::create_directory_symlink(home.path() / "outside", folders.templates / "out");
    writeText(folders.packages / "P2.xml",
              "<r><package><output><template><filepath>Sheets/8x10.xml</filepath></template>"
              "<template><filepath>../../../escape.xml</filepath></template>"
              "<template><filepath>out/x.xml</filepath></template>"
              "<template><filepath>/Wallet/4x6.xml</filepath></template></output></package></r>");
    auto job = request();
    job.packageId = "P2";
    job.templatePath = "";
    const JobResponse response = makeService()->createJob(job);
    // The portrait variant comes even when its landscape twin is missing; a path that would
    // land outside the job folder, or be read from outside Templates through a link, is
    // skipped; a path written absolute stays below Templates.
    EXPECT_EQ(filesBelow(jobFolder(response) / "Templates"),
              (std::vector<std::string>{"Sheets/8x10_portrait.xml", "Wallet/4x6.xml", "Wallet/4x6_portrait.xml"}));
    // This is where a plain join would have put the copy: three levels up from the job's Templates
    // folder leads past the job folder and Pending to Jobs.
    EXPECT_FALSE(fs::exists(base / "Jobs" / "escape.xml"));
}

// Edits are written as metadata into the original photo as well as the job's copy, and the two
// must end up identical. Only the photo whose id matches currentImage is touched, so
// ABC123_0002.jpg stays without the attribute.
TEST_F(JobServiceCreateTest, EditedImageCarriesTheEditAttribute) {
    auto job = request();
    job.edits.exposure = 0.5;
    job.edits.zoom = 1.25;
    job.allImages.push_back(job.currentImage);  // listed twice: the later copy replaces the first
    // A temporary file left under the name the writer uses must not block the edit, and it must be
    // gone afterwards.
    writeText(images / "2024-06-01" / "._zema_tmp_ABC123_0001.jpg", "stale");
    testing::LogCapture log;
    const JobResponse response = makeService()->createJob(job);

    const auto source = images / "2024-06-01" / "ABC123_0001.jpg";
    const auto copy = jobFolder(response) / "Images" / mirrored("2024-06-01/ABC123_0001.jpg");
    EXPECT_TRUE(xmp::readText(source, "Xmp.zema.image_attr").has_value());
    EXPECT_TRUE(xmp::readText(copy, "Xmp.zema.image_attr").has_value());
    EXPECT_FALSE(xmp::readText(images / "2024-06-01" / "ABC123_0002.jpg", "Xmp.zema.image_attr").has_value());
    EXPECT_EQ(readText(copy), readText(source));
    EXPECT_FALSE(fs::exists(images / "2024-06-01" / "._zema_tmp_ABC123_0001.jpg"));
    EXPECT_EQ(log.count("JOB edits: zoom=1.25, shiftX=0.0, shiftY=0.0, exposure=0.5, rotation=0.0"), 1);
    EXPECT_EQ(log.count("JOB hasEdits=true, currentImage.id=img-1"), 1);
}

// A photo that cannot be edited ends the job with the writer's own MetadataError. The photo keeps
// its bytes, the temporary file is removed and no row is stored; the job folder does remain,
// recognisable as unfinished by its lack of job.xml.
TEST_F(JobServiceCreateTest, WriterFailureEndsTheJobAndLeavesNoTrace) {
    writeText(images / "2024-06-01" / "ABC123_0003.jpg", "this is no picture");
    auto job = request();
    job.currentImage = {"img-3", "2024-06-01/ABC123_0003.jpg"};
    job.allImages = {job.currentImage};
    // The edit is what sends the file through the metadata writer, which has to parse it as an
    // image. A photo without edits is only copied.
    job.edits.exposure = 1;
    auto service = makeService(openDatabase());
    testing::LogCapture log;
    try {
        service->createJob(job);
        ADD_FAILURE() << "the job was written";
    } catch (const MetadataError& error) {
        // The writer's own text reaches the caller unchanged.
        EXPECT_TRUE(error.kind() == MetadataError::Kind::cannotReadImage ||
                    error.kind() == MetadataError::Kind::unknownImageType)
            << error.what();
    }
    EXPECT_FALSE(fs::exists(images / "2024-06-01" / "._zema_tmp_ABC123_0003.jpg"));
    EXPECT_EQ(readText(images / "2024-06-01" / "ABC123_0003.jpg"), "this is no picture");
    const auto folder = folders.jobsPending / "2024-06-01_14-03-27.512.zemajob";
    EXPECT_TRUE(fs::exists(folder));
    EXPECT_FALSE(fs::exists(folder / "job.xml"));
    EXPECT_EQ(query("SELECT COUNT(*) FROM print_jobs"), "0\n");
    EXPECT_EQ(log.count("JOB CREATED"), 0);
}

TEST_F(JobServiceCreateTest, FileFailureReachesTheCaller) {
    fs::create_directories(base / "Jobs");
    // A regular file at the Pending path makes it impossible to create a job folder below it. The
    // failure must arrive as a JobError whose text names the path; another exception type would
    // escape the catch and fail the test.
    writeText(folders.jobsPending, "a file where the folder goes");
    try {
        makeService()->createJob(request());
        ADD_FAILURE() << "the job was written";
    } catch (const JobError& error) {
        EXPECT_NE(std::string(error.what()).find("Pending"), std::string::npos) << error.what();
    }
}

// A path that would leave its folder is dropped without failing the job. The second photo and the
// package's templates are still delivered, and nothing outside the new job folder may be created
// or changed.
TEST_F(JobServiceCreateTest, PathsFromTheKioskStayInsideTheirFolders) {
    writeText(home.path() / "outside" / "x.jpg", "outside");
    writeText(home.path() / "outside" / "t.xml", "<template><layout size=\"{1, 1}\"/></template>");
    fs::create_directory_symlink(home.path() / "outside", images / "leak");
    fs::create_directory_symlink(home.path() / "outside", folders.templates / "leak");
    // The list climbs directly, uses an absolute path, climbs after first going down, goes through
    // a link and embeds a null character. The explicit length 6 keeps all of x, null, dot, j, p
    // and g; without it the string would end after x.
    const std::string refused[] = {"../x.jpg", "/etc/hosts", "a/../../b.jpg", "leak/x.jpg", std::string("x\0.jpg", 6),
                                   "../../outside/x.jpg"};
    for (const auto& path : refused) {
        // Taken anew for each path, because the job folders of earlier rounds are already there
        // and must not count as added.
        const auto before = filesBelow(home.path());
        auto job = request();
        job.currentImage = {"img-x", path};
        job.allImages = {job.currentImage, {"img-2", "2024-06-01/ABC123_0002.jpg"}};
        // The linked folder holds a template under another name, so that case needs its own path.
        // The others use the same refused string for photo and template.
        job.templatePath = path == "leak/x.jpg" ? "leak/t.xml" : path;
        job.layerOverrides = {{"0", {1, 1}}};
        job.edits.exposure = 1;  // would rewrite the image if it were read
        JobResponse response;
        ASSERT_NO_THROW(response = makeService()->createJob(job)) << path;
        const fs::path folder = jobFolder(response);
        EXPECT_EQ(filesBelow(folder), (std::vector<std::string>{"Images/" + mirrored("2024-06-01/ABC123_0002.jpg"),
                                                                "Templates/Wallet/4x6.xml",
                                                                "Templates/Wallet/4x6_portrait.xml", "job.xml"}))
            << path;
        expectReadableDocument(folder);
        const std::string document = readText(folder / "job.xml");
        EXPECT_EQ(std::count(document.begin(), document.end(), '\0'), 0);
        // The renderer is never pointed outside the images or Templates folder either.
        EXPECT_NE(document.find("<image1></image1>"), std::string::npos) << path << "\n" << document;
        EXPECT_NE(document.find("<templateInput></templateInput>"), std::string::npos) << path << "\n" << document;
        // A refused path gets no filepath entry at all, unlike a photo that is merely missing,
        // which stays listed.
        EXPECT_NE(document.find("    <allimages>\n        <filepath>" + mirrored("2024-06-01/ABC123_0002.jpg") +
                                "</filepath>\n    </allimages>"),
                  std::string::npos)
            << path << "\n" << document;
        EXPECT_EQ(document.find(".."), std::string::npos) << path << "\n" << document;
        // Only the new job's own files appeared.
        auto after = filesBelow(home.path());
        std::vector<std::string> added;
        std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
        for (const auto& file : added) {
            // rfind with position 0 can only match at the start, so this asks whether the file's
            // path begins with the new job's folder.
            EXPECT_EQ(file.rfind(fs::relative(folder, home.path()).string(), 0), 0u) << path << ": " << file;
        }
        EXPECT_EQ(readText(home.path() / "outside" / "x.jpg"), "outside");
    }
}

// Eight threads write 25 jobs each through one service, all on the same two photos. Ids, folders
// and database rows must each come to 200, since a shared id would collapse in the set or the
// DISTINCT count.
TEST_F(JobServiceCreateTest, ConcurrentJobsGetTheirOwnFolders) {
    auto service = makeService(openDatabase());
    std::mutex mutex;
    std::set<std::string> ids;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                auto job = request();
                // True for i = 0, 5, 10, 15 and 20, which gives 40 edited jobs that all rewrite
                // the same original photo while others copy it.
                if (i % 5 == 0) job.edits.exposure = 0.1 * (t + 1);  // the edited step under contention too
                const auto response = service->createJob(job);
                // The lock covers only the set. createJob runs before it is taken, so the calls
                // really overlap.
                std::lock_guard lock(mutex);
                ids.insert(response.jobId);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(ids.size(), 200u);
    std::set<std::string> folderNames;
    for (const auto& entry : fs::directory_iterator(folders.jobsPending)) {
        folderNames.insert(entry.path().filename().string());
        EXPECT_TRUE(fs::exists(entry.path() / "job.xml"));
    }
    EXPECT_EQ(folderNames.size(), 200u);
    EXPECT_EQ(query("SELECT COUNT(DISTINCT job_id) FROM print_jobs"), "200\n");
    EXPECT_FALSE(fs::exists(images / "2024-06-01" / "._zema_tmp_ABC123_0001.jpg"));
}

}  // namespace
}  // namespace mevo
