/*
 * Checks that a sequential upload run stops at the first file whose upload sets the model's error
 * message, and that an error left standing doesn't block the next run. The upload function passed
 * in only records the file name and returns an already finished future, so no image is copied.
 */
#include <gtest/gtest.h>

#include <QPromise>

#include "ui/themebuilder/ThemeBuilderFixture.h"
#include "ui/themebuilder/editor/SequentialUploads.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

QFuture<void> finished() {
    QPromise<void> promise;
    promise.start();
    promise.finish();
    return promise.future();
}

class SequentialUploadsTest : public ::testing::Test, protected testing::ThemeBuilderFixture {};

// No alert host here: nothing ever clears the model's error.
TEST_F(SequentialUploadsTest, ARefusalEndsTheRunWithoutWaitingForAnAlert) {
    std::vector<std::string> tried;
    SequentialUploads uploads(
        *model,
        [&](ThemeBuilderViewModel& into, const fs::path& file) {
            tried.push_back(file.filename().string());
            // The returned future finishes normally either way. The error message is the sole sign
            // of refusal, so "3.png" must not be tried.
            if (file.filename() == "2.png") into.setErrorMessage("refused");
            return finished();
        },
        nullptr);
    uploads.start({"1.png", "2.png", "3.png"});
    ASSERT_TRUE(testing::processEventsUntil([&] { return !uploads.isRunning(); }));
    EXPECT_EQ(tried, (std::vector<std::string>{"1.png", "2.png"}));

    // A new run starts, the error still standing.
    tried.clear();
    uploads.start({"4.png"});
    ASSERT_TRUE(testing::processEventsUntil([&] { return !uploads.isRunning(); }));
    EXPECT_EQ(tried, std::vector<std::string>{"4.png"});
}

}  // namespace
}  // namespace mevo
