/*
 * Checks that thenWhileAlive runs a continuation on the UI thread while its context object lives
 * and drops it once the context is gone. Promises stand for the pending work, one with a value and
 * one without, so each test decides when the work finishes.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <QPromise>
#include <QThread>
#include <memory>
#include <string>

#include "ui/common/ThenWhileAlive.h"
#include "ui/support/TestApplication.h"

namespace mevo {
namespace {

// A view closed while its load is pending must neither abort (then(context, …) asserts in
// debug builds) nor run the continuation on the destroyed view.
TEST(ThenWhileAliveTest, AContextThatDiedBeforeTheFutureFinishedDropsTheWork) {
    testing::TestApplication app;
    QPromise<std::string> valued;
    QPromise<void> plain;
    auto view = std::make_unique<QObject>();
    int ran = 0;
    const auto afterValue = thenWhileAlive(valued.future(), view.get(), [&](std::string) { ++ran; });
    const auto afterPlain = thenWhileAlive(plain.future(), view.get(), [&] { ++ran; });
    valued.start();
    plain.start();
    // The continuations are attached but neither promise has finished: this is the moment a view
    // is closed during its load.
    view.reset();
    valued.addResult(std::string("late"));
    valued.finish();
    plain.finish();
    // The returned futures finish even though the work is dropped. Waiting for them makes the zero
    // below mean that nothing ran, not that nothing ran yet.
    ASSERT_TRUE(testing::processEventsUntil([&] { return afterValue.isFinished() && afterPlain.isFinished(); }));
    EXPECT_EQ(ran, 0);
}

TEST(ThenWhileAliveTest, ALiveContextGetsTheResultOnTheUiThread) {
    testing::TestApplication app;
    QPromise<std::string> valued;
    QPromise<void> plain;
    QObject view;
    std::string seen;
    bool plainRan = false;
    bool onUiThread = false;
    thenWhileAlive(valued.future(), &view, [&](std::string value) {
        seen = std::move(value);
        onUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    thenWhileAlive(plain.future(), &view, [&] { plainRan = true; });
    valued.start();
    plain.start();
    valued.addResult(std::string("photo.jpg"));
    valued.finish();
    plain.finish();
    ASSERT_TRUE(testing::processEventsUntil([&] { return plainRan && !seen.empty(); }));
    EXPECT_EQ(seen, "photo.jpg");
    EXPECT_TRUE(onUiThread);
}

}  // namespace
}  // namespace mevo
