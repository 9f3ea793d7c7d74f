/*
 * Checks that an order's recorded prints can be placed in the fulfillment folder again from the
 * images on disk, without asking the pickup server or adding database rows. The constructor
 * records one order with three rows in different states, and the tests compare the sent count and
 * the unavailable ids with what lands in the folder.
 */
#include <gtest/gtest.h>

#include "services/remoteprint/RemoteOrderFixture.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

class RemoteReprintTest : public testing::RemoteOrderFixture {
protected:
    // P1 keeps its image, P2 loses it after being recorded, and P3 is a bare row, so one order
    // covers a printable row and two kinds of unavailable ones.
    RemoteReprintTest() {
        const auto job = order("ORD-5", RemotePrintRoute::ship, {});
        for (const char* id : {"P1", "P2"}) {
            const std::string path = std::string("03-13-2025/") + id + ".jpg";
            testing::writeJpeg(images / path, 8, 8);
            database->recordRemoteJob(job, item(id, std::string("C") + id, std::nullopt), path);
        }
        fs::remove(images / "03-13-2025" / "P2.jpg");  // deleted since
        query("INSERT INTO print_jobs (job_id, order_id, code, kiosk_id, source, status) "
              "VALUES ('P3', 'ORD-5', 'C3', 'remote', 'remote', 'processed');");  // a row without item
    }
};

TEST_F(RemoteReprintTest, AvailableRowsArePrintedAgainFromDisk) {
    auto& remote = makeWorkingService();
    // Without a list of ids the whole order is tried: P1 is sent, while P2 and P3 are returned as
    // unavailable and don't stop it.
    EXPECT_EQ(remote.reprintLocally("ORD-5"), (RemoteReprintResult{1, {"P2", "P3"}}));
    EXPECT_EQ(log.count("REMOTE PRINT: local reprint order ORD-5 \u2014 1 sent, 2 unavailable"), 1);
    const auto placed = names(fulfillment);
    ASSERT_EQ(placed.size(), 1u);  // no staging folder left
    const auto document = readFile(fulfillment / placed[0] / "job.xml");
    EXPECT_NE(document->find("<printid>P1</printid>"), std::string::npos);
    EXPECT_NE(document->find("<code>CP1</code>"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(fulfillment / placed[0] / "Templates"));

    EXPECT_EQ(remote.reprintLocally("ORD-5", std::vector<std::string>{"P2"}), (RemoteReprintResult{0, {"P2"}}));
    // An id that the order doesn't have is ignored, not listed as unavailable.
    EXPECT_EQ(remote.reprintLocally("ORD-5", std::vector<std::string>{"nobody"}), (RemoteReprintResult{0, {}}));
    EXPECT_EQ(remote.reprintLocally("ORD-5", std::vector<std::string>{"P1"}), (RemoteReprintResult{1, {}}));
    // One folder comes from the first call and one from the P1 call; the two calls that sent
    // nothing left none.
    EXPECT_EQ(names(fulfillment).size(), 2u);
    EXPECT_EQ(query("SELECT count(*) FROM print_jobs;"), "3");  // nothing recorded
    EXPECT_TRUE(pickup.server().requests().empty());
}

TEST_F(RemoteReprintTest, WithoutADatabaseNothingIsReprinted) {
    auto with = work();
    with.database = nullptr;
    auto& remote = makeWorkingService(with);
    EXPECT_EQ(remote.reprintLocally("ORD-5"), (RemoteReprintResult{0, {}}));
    EXPECT_EQ(log.count("local reprint"), 0);
    EXPECT_EQ(names(fulfillment), std::vector<std::string>{});
}

}  // namespace
}  // namespace mevo
