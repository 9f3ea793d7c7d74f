/*
 * Checks that start-up connects the remote print service to the database and the folders. A job is
 * recorded straight in the database and then reprinted by order id, which can work only if the
 * service reads that same database and finds the picture in the images folder.
 */
#include <gtest/gtest.h>

#include "app/Runtime.h"
#include "models/RemotePrintJob.h"
#include "services/database/DatabaseService.h"
#include "services/remoteprint/RemotePrintService.h"
#include "support/TempHome.h"
#include "support/TestImages.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

TEST(RuntimeRemotePrintTest, StartUpGivesTheRemotePrintServiceTheDatabaseAndTheFolders) {
    testing::TempHome home;
    const std::string relative = "03-13-2025/AB_12_0A1B.jpg";
    testing::writeJpeg(home.paths().defaultImagesFolder() / relative, 8, 8);
    Runtime runtime(home.paths());
    runtime.create();
    const auto& services = runtime.services();
    ASSERT_TRUE(services.remotePrint);
    ASSERT_TRUE(services.database);
    const fs::path pending = home.paths().defaultBaseFolder() / "Jobs" / "Pending";
    EXPECT_EQ(services.remotePrint->folders().fulfillment, pending);
    EXPECT_EQ(services.remotePrint->folders().images, home.paths().defaultImagesFolder());

    RemotePrintJob order;
    order.orderId = "ORD-1";
    RemotePrintItem print;
    print.printId = "P1";
    print.code = "AB-12";
    // Stores the picture's relative path with the job; the reprint is given nothing but the order
    // id.
    services.database->recordRemoteJob(order, print, relative);
    // The result stands in parentheses because the macro would otherwise split it at the comma
    // inside the braces.
    EXPECT_EQ(services.remotePrint->reprintLocally("ORD-1"), (RemoteReprintResult{1, {}}));
    // Counts the folder's entries: one reprint leaves exactly one job.
    EXPECT_EQ(std::distance(fs::directory_iterator(pending), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace mevo
