/*
 * Checks what the job list's model gives for each cell, without a view or a database. Each test
 * loads a single JobRecord with setJobs() and reads row 0 through the display, tooltip,
 * accessibility and the model's own delivery roles. remoteJob() fixes all fields but the three
 * delivery ones, so differences between cases come from the route and the destination.
 */
#include <gtest/gtest.h>

#include "ui/operations/JobHistoryModel.h"
#include "ui/support/TestApplication.h"

namespace mevo {
namespace {

using Column = JobHistoryModel::Column;

// nullopt stands for a value that is not stored, while "" is one stored empty; the cases below use
// both to show that neither gives a destination.
JobRecord remoteJob(std::optional<std::string> route, std::optional<std::string> account,
                    std::optional<std::string> location) {
    JobRecord job;
    job.jobId = "print-1";
    job.orderId = "77";
    job.code = "ABC";
    job.kioskId = "remote";
    job.source = "remote";
    job.status = "processed";
    job.createdAt = "2026-05-01 14:03:07";
    job.remoteRoute = std::move(route);
    job.remoteAccount = std::move(account);
    job.remoteLocation = std::move(location);
    return job;
}

TEST(JobHistoryModelTest, CellsShowTheStoredTextsAndDashesForWhatIsMissing) {
    testing::TestApplication app;
    JobRecord local;
    local.jobId = "2026-05-01_14-03-07.000";
    local.code = "ABC";
    local.kioskId = "K1";
    local.source = "local";
    local.status = "created";
    local.createdAt = "2026-05-01T14:03:07";
    JobHistoryModel model;
    model.setJobs({local});
    const auto cell = [&](Column column, int role = Qt::DisplayRole) { return model.index(0, column).data(role); };
    // This time has a 'T' between date and clock and is shown as stored. The form with a space, as
    // in remoteJob(), is cut to the clock time: "2026-05-01 14:03:07" shows as "14:03:07".
    EXPECT_EQ(cell(Column::time).toString(), "2026-05-01T14:03:07");
    EXPECT_EQ(cell(Column::order).toString(), QStringLiteral("\u2014"));
    EXPECT_EQ(cell(Column::code).toString(), "ABC");
    EXPECT_EQ(cell(Column::source).toString(), "local");
    EXPECT_EQ(cell(Column::status).toString(), "created");
    EXPECT_EQ(cell(Column::delivery).toString(), QStringLiteral("\u2014"));
    // A screen reader gets words here, where the visible cell has just a dash.
    EXPECT_EQ(cell(Column::delivery, Qt::AccessibleTextRole).toString(), "No delivery details");
    EXPECT_FALSE(cell(Column::delivery, JobHistoryModel::routeRole).isValid());
    EXPECT_EQ(model.headerData(Column::delivery, Qt::Horizontal, Qt::DisplayRole).toString(), "Delivery");
    EXPECT_EQ(model.columnCount(), 8);
}

TEST(JobHistoryModelTest, DeliveryCellsFollowTheRouteAndTheDestination) {
    testing::TestApplication app;
    // An empty route or destination means that the matching role has to return an invalid
    // QVariant, not an empty value.
    struct Case {
        JobRecord job;
        std::optional<RemotePrintRoute> route;
        std::optional<QString> destination;
        QString spoken;
    };
    // " Ship \n" and "PICKUP" show that spaces and letter case in a route do not matter. "drone"
    // is not a known route, so it is left out and the account alone is spoken. A missing account
    // with an empty location counts as no destination.
    const Case cases[] = {
        {remoteJob(" Ship \n", "Studio", "Lobby"), RemotePrintRoute::ship, QStringLiteral("Studio \u00b7 Lobby"),
         QStringLiteral("Delivery: Ship to home, Studio \u00b7 Lobby")},
        {remoteJob("drone", "Studio", std::nullopt), std::nullopt, QStringLiteral("Studio"), QStringLiteral("Studio")},
        {remoteJob("drone", std::nullopt, ""), std::nullopt, std::nullopt, QStringLiteral("No delivery details")},
        {remoteJob("PICKUP", std::nullopt, std::nullopt), RemotePrintRoute::pickup, std::nullopt,
         QStringLiteral("Delivery: Pickup")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spoken.toStdString());
        JobHistoryModel model;
        model.setJobs({c.job});
        const auto delivery = model.index(0, Column::delivery);
        const auto route = delivery.data(JobHistoryModel::routeRole);
        EXPECT_EQ(route.isValid(), c.route.has_value());
        if (c.route) {
            // The role carries the route as a plain integer, so the expected value is converted to
            // the enum first and then to int.
            EXPECT_EQ(route.toInt(), static_cast<int>(RemotePrintRoute::Value(*c.route)));
        }
        const auto destination = delivery.data(JobHistoryModel::destinationRole);
        EXPECT_EQ(destination.isValid(), c.destination.has_value());
        if (c.destination) {
            EXPECT_EQ(destination.toString(), *c.destination);
            EXPECT_EQ(delivery.data(Qt::ToolTipRole).toString(), *c.destination);
        }
        EXPECT_EQ(delivery.data(Qt::AccessibleTextRole).toString(), c.spoken);
        EXPECT_EQ(model.index(0, Column::time).data().toString(), "14:03:07");
        EXPECT_EQ(model.index(0, Column::order).data().toString(), "77");
    }
}

TEST(JobHistoryModelTest, MarkupInADestinationStaysText) {
    testing::TestApplication app;
    JobHistoryModel model;
    model.setJobs({remoteJob("ship", "<b>Studio</b>", std::nullopt)});
    const auto tip = model.index(0, Column::delivery).data(Qt::ToolTipRole).toString();
    // Qt shows a tooltip as rich text when it looks like markup, so the stored angle brackets have
    // to arrive escaped to be seen as typed.
    EXPECT_TRUE(tip.contains("&lt;b&gt;Studio&lt;/b&gt;")) << tip.toStdString();
}

}  // namespace
}  // namespace mevo
