/*
 * Submits jobs, orders and reprints through the intake and checks what they leave in the app
 * state: the print counts per kiosk and the last cart. Submissions run on the test's own thread,
 * while the state belongs to the main loop, which runs on a second thread for the life of the
 * fixture. The tests therefore read and reset the state through calls on the loop. After a failed
 * submission they also look at the job folders on disk.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/BackgroundExecutor.h"
#include "platform/MainLoop.h"
#include "services/intake/JobIntake.h"
#include "services/jobs/JobFixture.h"
#include "services/jobs/JobImageWriter.h"
#include "state/AppState.h"
#include "support/TestImages.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;
using Counts = std::map<std::string, std::int64_t>;

// A real job writer over a temp home, the app state on a running main loop and the intake
// over both. The photos are indexed as "img-1" to "img-3"; the intake makes no thumbnails.
class JobIntakeTest : public testing::JobFixture {
protected:
    // The thread can start in the initializer list because it is the last member declared, so the
    // loop it runs and the state are already built.
    JobIntakeTest() : loopThread_([this] { loop.run(); }) {
        // Queued before the intake even exists, so the state has adopted the loop's thread before
        // work from a submission can reach it.
        loop.post([state = state] { state->adoptCurrentThread(); });
        for (int i = 1; i <= 3; ++i) {
            const std::string name = "ABC123_000" + std::to_string(i) + ".jpg";
            testing::writeJpeg(images / "2024-06-01" / name, 64, 48);
            imageIndex["img-" + std::to_string(i)] = "2024-06-01/" + name;
        }
        testing::writeText(folders.templates / "4x6.xml", "<template/>");
        intake = std::make_shared<JobIntake>(makeService(), nullptr, state, loop, background);
    }

    // The loop is stopped before the join, as the join waits for run to return. Leaving out the
    // join would end the program, since a std::thread must not be destroyed while joinable.
    // Members are destroyed only after this body, so the loop outlives its thread.
    ~JobIntakeTest() override {
        background->stop();
        loop.stop();
        loopThread_.join();
    }

    static JobRequest job(std::optional<std::string> kioskId) {
        JobRequest request;
        request.code = "ABC123";
        request.currentImage = {"img-1", "2024-06-01/ABC123_0001.jpg"};
        request.allImages = {request.currentImage};
        request.templatePath = "4x6.xml";
        request.packageId = "P1";
        request.kioskId = std::move(kioskId);
        return request;
    }

    // Three items with the same package but different photos, so one order is worth three jobs and
    // a count of 3.
    static OrderRequest order(std::optional<std::string> kioskId) {
        OrderRequest request;
        request.code = "ABC123";
        request.kioskId = std::move(kioskId);
        for (const char* image : {"img-1", "img-2", "img-3"}) {
            OrderItem item;
            item.packageId = "P1";
            item.imageId = image;
            item.templatePath = "4x6.xml";
            request.items.push_back(item);
        }
        return request;
    }

    // Makes the photo of "img-2" unreadable to the job image writer once a job edits it.
    void breakSecondPhoto() { testing::writeText(images / "2024-06-01" / "ABC123_0002.jpg", "no picture"); }

    // Read once everything posted so far has run on the main loop.
    Counts printCounts() {
        return loop.call([state = state] { return state->printCountsByKiosk(); });
    }
    std::optional<LastCart> lastCart() {
        return loop.call([state = state] { return state->lastCart(); });
    }
    // Without this the counts of one table case would add to those of the next, and an old cart
    // would hide that a case set none.
    void clearState() {
        loop.call([state = state] {
            state->setPrintCountsByKiosk({});
            state->setLastCart(std::nullopt);
        });
    }

    std::shared_ptr<AppState> state = std::make_shared<AppState>(clock);
    MainLoop loop;
    std::shared_ptr<BackgroundExecutor> background = std::make_shared<BackgroundExecutor>(1);
    std::shared_ptr<JobIntake> intake;

private:
    std::thread loopThread_;
};

TEST_F(JobIntakeTest, EveryJobCountsItsPrintAndOnlyKioskWorkSetsTheCart) {
    const struct {
        const char* what;
        std::function<void(JobIntake&)> submit;
        Counts counts;
        std::optional<std::string> cartKiosk;  // none: no cart
    } cases[] = {
        {"kiosk job", [](JobIntake& in) { in.submitJob(job("K1")); }, {{"K1", 1}}, "K1"},
        {"job without kiosk", [](JobIntake& in) { in.submitJob(job(std::nullopt)); }, {{"Unknown", 1}}, ""},
        {"order", [](JobIntake& in) { in.submitOrder(order("K2")); }, {{"K2", 3}}, "K2"},
        {"order without kiosk", [](JobIntake& in) { in.submitOrder(order(std::nullopt)); }, {{"Unknown", 3}}, ""},
        {"staff reprint", [](JobIntake& in) { in.submitReprint(job(std::nullopt)); }, {{"Unknown", 1}}, std::nullopt},
    };
    for (const auto& c : cases) {
        clearState();
        c.submit(*intake);
        EXPECT_EQ(printCounts(), c.counts) << c.what;
        const auto cart = lastCart();
        // Work without a kiosk is counted under "Unknown" but its cart has an empty kiosk id, and
        // an empty id is still a cart. Comparing has_value first tells that apart from the staff
        // reprint, which sets no cart, and makes the dereference below valid.
        ASSERT_EQ(cart.has_value(), c.cartKiosk.has_value()) << c.what;
        if (cart) {
            EXPECT_EQ(cart->kioskId, *c.cartKiosk) << c.what;
        }
    }
}

TEST_F(JobIntakeTest, AFailureKeepsTheCartAndCountsOnlyTheJobsWritten) {
    const struct {
        const char* what;
        std::function<void(JobIntake&)> submit;
        Counts counts;  // after a first job of "K1"
        int completeJobs;
    } cases[] = {
        {"job",
         [](JobIntake& in) {
             // The edit is what makes this job fail: with an exposure change the broken "img-2"
             // has to be decoded.
             auto request = job("K2");
             request.currentImage = {"img-2", "2024-06-01/ABC123_0002.jpg"};
             request.allImages = {request.currentImage};
             request.edits.exposure = 1;
             in.submitJob(request);
         },
         {{"K1", 1}}, 1},
        // The first item's job is complete and counted; the third is never tried.
        {"order whose second item fails",
         [](JobIntake& in) {
             auto request = order("K2");
             // Index 1 is "img-2", so the order breaks after "img-1" has been written, which
             // leaves "K2" with a count of 1.
             request.items[1].edits.exposure = 1;
             in.submitOrder(request);
         },
         {{"K1", 1}, {"K2", 1}}, 2},
    };
    breakSecondPhoto();
    for (const auto& c : cases) {
        // Job folders of the previous case would otherwise be counted below.
        fs::remove_all(folders.jobsPending);
        clearState();
        intake->submitJob(job("K1"));
        const auto before = lastCart();
        ASSERT_TRUE(before) << c.what;

        // The job writer's error reaches the caller as it was thrown.
        EXPECT_THROW(c.submit(*intake), MetadataError) << c.what;
        EXPECT_EQ(printCounts(), c.counts) << c.what;
        const auto after = lastCart();
        ASSERT_TRUE(after) << c.what;
        EXPECT_EQ(after->kioskId, "K1") << c.what;
        EXPECT_EQ(after->items.size(), before->items.size()) << c.what;

        // Only a folder that holds job.xml is a complete job. The order case expects 2: the first
        // job of "K1" and the order's first item.
        int complete = 0;
        for (const auto& entry : fs::directory_iterator(folders.jobsPending)) {
            complete += fs::exists(entry.path() / "job.xml") ? 1 : 0;
        }
        EXPECT_EQ(complete, c.completeJobs) << c.what;
    }
}

}  // namespace
}  // namespace mevo
