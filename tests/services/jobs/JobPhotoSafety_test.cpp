#include <gtest/gtest.h>

#include <thread>

#include "platform/ImageHeader.h"
#include "platform/XmpMetadata.h"
#include "services/housekeeping/LaunchCleanup.h"
#include "services/images/ImageIdentity.h"
#include "services/images/ImageService.h"
#include "services/images/PhotoFileGuards.h"
#include "services/jobs/JobFixture.h"
#include "services/jobs/JobFolderLayout.h"
#include "support/LogCapture.h"
#include "support/TestImages.h"

// A job writing the guest's edits into a photo, staff turning or moving the same photo, and a
// job cut short before its job.xml.
namespace mevo {
namespace {

namespace fs = std::filesystem;
using testing::readText;
using testing::writeText;

constexpr const char* kPhoto = "2024-06-01/ABC123_0001.jpg";

class JobPhotoSafetyTest : public testing::JobFixture {
protected:
    void SetUp() override {
        testing::writeJpeg(images / kPhoto, 1600, 1000);
        testing::writeJpeg(images / "2024-06-01" / "ABC123_0002.jpg", 64, 48);
        writeText(folders.templates / "4x6.xml", "<template><layout size=\"{1800, 1200}\"/></template>");
        // An hour ahead of the files, so staff changes never find a photo "in use".
        imageClock = std::make_shared<testing::ManualClock>(std::chrono::system_clock::now() + std::chrono::hours(1));
        ImageServiceConfig config;
        config.imagesFolder = images;
        config.cacheBase = base / ".cache";
        config.watchFolder = false;
        imageService = std::make_unique<ImageService>(config, imageClock, nullptr, guards);
        imageService->buildIndex();
        jobService = makeService(nullptr, guards);
    }

    JobRequest editedJob() const {
        JobRequest job;
        job.code = "ABC123";
        job.currentImage = {"img-1", kPhoto};
        job.allImages = {job.currentImage, {"img-2", "2024-06-01/ABC123_0002.jpg"}};
        job.templatePath = "4x6.xml";
        job.packageId = "P1";
        job.edits.exposure = 0.5;
        return job;
    }

    std::shared_ptr<PhotoFileGuards> guards = std::make_shared<PhotoFileGuards>();
    std::shared_ptr<testing::ManualClock> imageClock;
    std::unique_ptr<ImageService> imageService;
    std::unique_ptr<JobService> jobService;
};

TEST_F(JobPhotoSafetyTest, ARotateRacingAJobIsNeverWrittenOver) {
    const fs::path photo = images / kPhoto;
    PixelSize expected{1600, 1000};
    for (int round = 0; round < 8; ++round) {
        ImageMutationResponse turned;
        std::thread staff([&] { turned = imageService->rotate({imageId(kPhoto)}, 90); });
        ASSERT_NO_THROW(jobService->createJob(editedJob())) << "round " << round;
        staff.join();
        if (turned.renamed == 1) expected = PixelSize{expected.height, expected.width};
        // The job never changes pixels; only a turn does, and every turn reported is there.
        EXPECT_EQ(readPixelSize(photo), expected) << "round " << round << ": a reported turn was undone";
    }
}

TEST_F(JobPhotoSafetyTest, APhotoMovedBeforeTheJobHeldItIsAMissingImage) {
    const fs::path photo = images / kPhoto;
    const fs::path moved = images / "2024-06-01" / "XYZ_0001.jpg";
    const std::string original = readText(photo);
    testing::LogCapture log;
    JobResponse response;
    {
        // Staff hold the photo while moving it, as a reassignment does.
        auto held = guards->guard(photo);
        std::thread kiosk([&] { response = jobService->createJob(editedJob()); });
        // The job has found the photo and now waits for its guard.
        const bool reached = log.waitFor("JOB imageRef.id=img-1");
        fs::rename(photo, moved);
        held = PhotoFileGuards::Held();
        kiosk.join();
        ASSERT_TRUE(reached);
    }
    EXPECT_FALSE(fs::exists(photo)) << "the photo came back under its old name";
    EXPECT_EQ(readText(moved), original);
    EXPECT_FALSE(xmp::readText(moved, "Xmp.zema.image_attr").has_value());
    const fs::path folder = base / response.jobPath;
    EXPECT_FALSE(fs::exists(folder / "Images" / mirroredImagePath(images, kPhoto)));
    EXPECT_TRUE(fs::exists(folder / "Images" / mirroredImagePath(images, "2024-06-01/ABC123_0002.jpg")));
    // Still named, as any missing image of the list is.
    EXPECT_NE(readText(folder / "job.xml").find("<filepath>" + mirroredImagePath(images, kPhoto) + "</filepath>"),
              std::string::npos);
}

TEST_F(JobPhotoSafetyTest, AFailureBeforeJobXmlLeavesAnUnfinishedFolderThatLaunchRemoves) {
    // A template whose layers cannot be moved: the job fails after its images are written.
    writeText(folders.templates / "Broken.xml", "<template><layout");
    auto job = editedJob();
    job.templatePath = "Broken.xml";
    job.layerOverrides = {{"0", {1, 1}}};
    EXPECT_ANY_THROW(jobService->createJob(job));
    const fs::path unfinished = folders.jobsPending / "2024-06-01_14-03-27.512.zemajob";
    ASSERT_TRUE(fs::exists(unfinished / "Images" / mirroredImagePath(images, kPhoto)));
    EXPECT_FALSE(fs::exists(unfinished / "job.xml"));
    // The edited photo replaced its original before the failure, and stays whole.
    EXPECT_TRUE(xmp::readText(images / kPhoto, "Xmp.zema.image_attr").has_value());
    EXPECT_EQ(readPixelSize(images / kPhoto), (PixelSize{1600, 1000}));

    clock->advance(std::chrono::milliseconds(5));
    const auto finished = jobService->createJob(editedJob());
    const fs::path whole = base / finished.jobPath;
    ASSERT_TRUE(fs::exists(whole / "job.xml"));
    for (const auto& folder : {unfinished, whole}) {
        fs::last_write_time(folder, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }

    testing::LogCapture log;
    removeLeftovers({{}, images, folders.jobsPending, {}, {}, {}}, std::chrono::system_clock::now());
    EXPECT_FALSE(fs::exists(unfinished));
    EXPECT_TRUE(fs::exists(whole / "job.xml"));
    EXPECT_EQ(log.count("CLEANUP removed " + unfinished.string()), 1) << log.text();
}

}  // namespace
}  // namespace mevo
