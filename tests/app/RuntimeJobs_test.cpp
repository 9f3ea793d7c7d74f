/*
 * Follows one order through a Runtime's job service: a photo is placed in the images folder,
 * indexed, ordered by id and then looked for in the pending job's folder. The image service and
 * the job service must share the index, or the id in the order would lead to no file.
 */
#include <gtest/gtest.h>

#include "app/Runtime.h"
#include "services/images/ImageIdentity.h"
#include "services/images/ImageService.h"
#include "services/jobs/JobFolderLayout.h"
#include "services/jobs/JobService.h"
#include "support/TempHome.h"
#include "support/TestImages.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

TEST(RuntimeJobsTest, StartUpCreatesTheJobWriterOverTheBaseFolderAndTheImageIndex) {
    testing::TempHome home;
    const std::string relative = "06-01-2025/ABC123_0001.jpg";
    // The photo has to be there before buildIndex() runs, or its id would be unknown to the order.
    testing::writeJpeg(home.paths().defaultImagesFolder() / relative, 8, 8);
    Runtime runtime(home.paths());
    runtime.create();
    ASSERT_TRUE(runtime.services().jobs);
    const fs::path base = home.paths().defaultBaseFolder();
    EXPECT_EQ(runtime.services().jobs->folders().jobsPending, base / "Jobs" / "Pending");
    EXPECT_EQ(runtime.services().jobs->folders().templates, base / "Templates");

    // An order names its photo by id; the image index gives the job its path.
    runtime.services().images->buildIndex();
    OrderRequest order;
    order.code = "ABC123";
    OrderItem item;
    item.packageId = "P1";
    // The id is computed from the path relative to the images folder, so the test can name the
    // photo without asking the index.
    item.imageId = imageId(relative);
    order.items = {item};
    const OrderResponse response = runtime.services().jobs->createOrder(order);
    ASSERT_EQ(response.jobs.size(), 1u);
    // The folder name is derived from the job id in the response, which ties the answer to what
    // was written.
    const fs::path folder = base / "Jobs" / "Pending" / jobFolderName(response.jobs[0].jobId);
    EXPECT_TRUE(fs::is_regular_file(folder / "Images" / mirroredImagePath(runtime.services().images->imagesFolder(), relative)));
}

}  // namespace
}  // namespace mevo
