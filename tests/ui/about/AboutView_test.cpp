/*
 * Checks the About view's contents against the version history, and the layout of a long change
 * line in a narrow window. Both tests find widgets by object name, so renaming one in the view
 * breaks the lookups here.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "models/VersionHistory.h"
#include "platform/Version.h"
#include "ui/about/AboutView.h"
#include "ui/support/TestApplication.h"

namespace mevo {
namespace about_view_test {

// The application member is built before each test body, so it exists before the view and outlives
// it.
class AboutViewTest : public ::testing::Test {
protected:
    testing::TestApplication app;
};

TEST_F(AboutViewTest, HeaderStepsAndOneBlockPerRelease) {
    AboutView view;
    view.resize(800, 900);
    view.show();
    const auto blocks = view.findChildren<QWidget*>("versionEntry");
    // A fixed count: adding a release to the history means updating this number and the newest
    // header below.
    ASSERT_EQ(blocks.size(), 51);
    const auto header = [](QWidget* block) {
        return block->findChild<QLabel*>("entryVersion")->text() + " " + block->findChild<QLabel*>("entryDate")->text();
    };
    EXPECT_EQ(header(blocks.front()), "v26.1.0 — September 27, 2026");
    EXPECT_EQ(header(blocks.back()), "v1.0.0 — April 11, 2026");
    EXPECT_EQ(view.findChild<QLabel*>("aboutVersion")->text(), QStringLiteral("Version %1").arg(kVersion));
    // Ties the program's version to the newest history entry, so raising one without the other
    // fails.
    EXPECT_EQ(QStringLiteral("v%1").arg(kVersion), blocks.front()->findChild<QLabel*>("entryVersion")->text());
    EXPECT_EQ(view.findChild<QLabel*>("aboutUpdated")->text(),
              QStringLiteral("Last Updated: %1").arg(QString::fromStdString(versionHistory().front().date)));

    QStringList numbers;
    for (auto* step : view.findChildren<QWidget*>("stepRow")) numbers << step->findChild<QLabel*>("rowMarker")->text();
    EXPECT_EQ(numbers, (QStringList{"1.", "2.", "3.", "4.", "5."}));
    // Scans every label in the view, the release notes included.
    for (auto* label : view.findChildren<QLabel*>()) EXPECT_FALSE(label->text().contains("macOS")) << label->text().toStdString();
}

TEST_F(AboutViewTest, ALongChangeLineWrapsBesideItsBullet) {
    AboutView view;
    view.resize(360, 700);
    view.show();
    // Lets pending layout work finish, so the positions and heights read below are final.
    QCoreApplication::processEvents();
    auto* row = view.findChildren<QWidget*>("versionEntry").front()->findChildren<QWidget*>("changeRow").front();
    auto* bullet = row->findChild<QLabel*>("rowMarker");
    auto* text = row->findChild<QLabel*>("rowText");
    // Taller than two line spacings, so the text takes at least three lines and the wrapping is
    // beyond doubt.
    EXPECT_GT(text->height(), 2 * text->fontMetrics().lineSpacing());  // wrapped over several lines
    EXPECT_GT(text->x(), bullet->x() + bullet->width());                 // every line beside the bullet
    EXPECT_LE(text->geometry().right(), row->width());
}

}  // namespace about_view_test
}  // namespace mevo
