#include <gtest/gtest.h>

#include <QTableView>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ui/operations/PaneFixture.h"
#include "ui/remoteprints/RemoteOrdersDelegate.h"
#include "ui/remoteprints/RemoteOrdersModel.h"
#include "ui/support/TestApplication.h"

namespace mevo {
namespace {

// `count` orders of one print each, every one with a picture to read.
std::vector<RemoteOrderGroup> orders(int count) {
    auto items = std::make_shared<RemoteOrderGroup::Items>();
    std::vector<RemoteOrderGroup> groups;
    for (int n = 0; n < count; ++n) {
        const std::string id = "O" + std::to_string(n);
        JobRecord row;
        row.jobId = "J" + std::to_string(n);
        row.orderId = id;
        row.code = "C" + std::to_string(n);
        row.createdAt = "2026-03-01 10:00:00";
        JobItemRecord item;
        item.imagePath = id + ".jpg";
        (*items)[row.jobId] = item;
        RemoteOrderGroup group;
        group.id = id;
        group.orderId = id;
        group.rows = {row};
        groups.push_back(std::move(group));
    }
    for (auto& group : groups) group.items = items;
    return groups;
}

// A search keystroke reloads the rows: 20 of them over 400 orders ask for the pictures of
// the rows on screen only, on the model's own pool, and only the last load reads any.
TEST(RemoteOrdersModelTest, OnlyRowsOnScreenAreReadAndAReplacedLoadReadsNothing) {
    testing::TestApplication app;
    testing::HeldJobs decodes;
    int reads = 0;
    RemoteOrdersModel model(
        [&] {
            ++reads;
            return std::filesystem::path("/nonexistent");
        },
        nullptr, decodes.executor());
    QTableView view;
    view.setModel(&model);
    view.setItemDelegate(new RemoteOrdersDelegate(&view));
    view.resize(700, 300);
    view.show();
    const auto groups = orders(400);
    std::size_t queued = 0;
    std::size_t lastLoad = 0;
    for (int keystroke = 0; keystroke < 20; ++keystroke) {
        model.setGroups(groups, 1.0);
        ASSERT_TRUE(testing::processEventsUntil([&] { return decodes.jobs.size() > queued; })) << keystroke;
        lastLoad = decodes.jobs.size() - queued;
        EXPECT_LT(lastLoad, 40u) << "the rows on screen, not all 400";
        queued = decodes.jobs.size();
    }
    EXPECT_EQ(model.pendingThumbnails(), static_cast<int>(lastLoad));
    decodes.runAll();
    EXPECT_EQ(reads, static_cast<int>(lastLoad));
    ASSERT_TRUE(testing::processEventsUntil([&] { return model.pendingThumbnails() == 0; }));
}

}  // namespace
}  // namespace mevo
