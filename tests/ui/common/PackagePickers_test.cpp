/*
 * Drives the package list picker and the segmented picker through child widgets found by object
 * name, and checks what they show and which signals they send. The list picker gets its ids, the
 * choices and an optional maximum through setEntries; a click on a menu item or a chip's remove
 * button sends a signal carrying an id and leaves the chips as they were. The segmented picker
 * holds a value of its own, so its tests read that value back after setValue, clicks and
 * accessible toggles.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/common/PackagePickers.h"
#include "ui/support/AccessibilityWalk.h"
#include "ui/support/TestApplication.h"

namespace mevo {
namespace package_pickers_test {

class PackagePickersTest : public ::testing::Test {
protected:
    // Chips come in child order, which the tests compare with the order of the ids given to
    // setEntries.
    QStringList chipLabels() {
        QStringList out;
        for (auto* chip : picker.findChildren<RemovableChip*>("packageChip")) out << chip->label();
        return out;
    }
    // The button is looked up even when hidden, and it must have a menu: neither pointer is
    // checked.
    QStringList menuItems() {
        QStringList out;
        for (auto* action : picker.findChild<QToolButton*>("addMenu")->menu()->actions()) out << action->text();
        return out;
    }
    // The fixture's picker is never shown, so isVisible would be false for every child;
    // isVisibleTo tells whether the child would show if the picker did.
    bool shown(const char* name) { return picker.findChild<QWidget*>(name)->isVisibleTo(&picker); }

    // Declared before the picker: members are built in this order, and a widget needs the
    // application object to exist first.
    testing::TestApplication app;
    PackageListPicker picker{"Suggested"};
    const std::vector<PackageInfo> choices{{"Prints & Frames", "1"}, {"Mug", "2"}, {"Magnet", "3"}, {"Key ring", "4"}};
};

TEST_F(PackagePickersTest, AtItsMaximumThePickerDropsTheMenuAndShowsTheHint) {
    // Three entries meet the maximum of 3, so nothing more can be added.
    picker.setEntries({"1", "2", "3"}, choices, 3);
    EXPECT_EQ(chipLabels(), (QStringList{"Prints & Frames (1)", "Mug (2)", "Magnet (3)"}));
    EXPECT_FALSE(shown("addMenu"));
    EXPECT_TRUE(shown("pickerHint"));
    EXPECT_EQ(picker.findChild<QLabel*>("pickerHint")->text(), "max 3");

    // Two entries of three leave room again. "X" matches no choice, so its chip shows the bare id,
    // and the menu leaves out only Mug, which is already an entry.
    picker.setEntries({"2", "X"}, choices, 3);
    EXPECT_EQ(chipLabels(), (QStringList{"Mug (2)", "X"}));
    EXPECT_TRUE(shown("addMenu"));
    EXPECT_FALSE(shown("pickerHint"));
    // Names are never mnemonics.
    EXPECT_EQ(menuItems(), (QStringList{"Prints && Frames (1)", "Magnet (3)", "Key ring (4)"}));
}

TEST_F(PackagePickersTest, ThePickerAsksAndLeavesTheListToItsCaller) {
    picker.setEntries({"1"}, choices, std::nullopt);
    QSignalSpy added(&picker, &PackageListPicker::addRequested);
    QSignalSpy removed(&picker, &PackageListPicker::removeRequested);
    // With "1" taken the menu holds Mug, Magnet and Key ring, so index 1 is Magnet, whose id is
    // "3".
    picker.findChild<QToolButton*>("addMenu")->menu()->actions().at(1)->trigger();
    picker.findChild<RemovableChip*>("packageChip")->findChild<QToolButton*>("chipRemove")->click();
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added[0][0].toString(), "3");
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0][0].toString(), "1");
    // Both requests were sent, yet the chips are unchanged: they follow only when the caller
    // passes a new list to setEntries.
    EXPECT_EQ(chipLabels(), (QStringList{"Prints & Frames (1)"}));
}

TEST_F(PackagePickersTest, WrappedChipsShowWholeInsideAColumn) {
    // The picker in a column of a narrow window: its wrapped lines must fit inside the height
    // the column gives it.
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* picker = new PackageListPicker("Suggested", &window);
    column->addWidget(picker);
    column->addStretch(1);
    picker->setEntries({"1", "2", "3", "4"}, choices, std::nullopt);
    window.resize(360, 400);
    window.show();
    // Lets the layout settle before positions and heights are read.
    QCoreApplication::processEvents();
    ASSERT_TRUE(picker->hasHeightForWidth());
    const auto chips = picker->findChildren<RemovableChip*>("packageChip");
    ASSERT_EQ(chips.size(), 4);
    int lowest = 0;
    const int firstTop = chips.front()->mapTo(picker, QPoint()).y();
    bool wrapped = false;
    for (auto* chip : chips) {
        // The mapped point lies at the chip's full height, just past its last row, so a chip
        // ending flush with the picker gives exactly picker->height().
        lowest = std::max(lowest, chip->mapTo(picker, QPoint(0, chip->height())).y());
        wrapped = wrapped || chip->mapTo(picker, QPoint()).y() > firstTop;
    }
    // If all chips sat on one line, the height check below would pass without testing anything.
    EXPECT_TRUE(wrapped) << "the sample must wrap to show the fault";
    EXPECT_LE(lowest, picker->height());
}

TEST(SegmentedPickerTest, AnUnknownValueChecksNoSegmentAndAClickChoosesOne) {
    testing::TestApplication app;
    // The empty string is a real value here, that of "Account-wide", and differs from having no
    // value at all.
    SegmentedPicker segments({{"Per package", "perPackage"}, {"Account-wide", ""}});
    segments.setValue("x");
    EXPECT_FALSE(segments.value().has_value());
    segments.setValue("");
    EXPECT_EQ(segments.value(), "");
    QSignalSpy chosen(&segments, &SegmentedPicker::chosen);
    segments.findChildren<QToolButton*>("segment").at(0)->click();
    EXPECT_EQ(segments.value(), "perPackage");
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].toString(), "perPackage");
    // Clicking the checked one keeps it checked.
    segments.findChildren<QToolButton*>("segment").at(0)->click();
    EXPECT_EQ(segments.value(), "perPackage");
}

// A screen reader toggles segments without clicks: one segment stays checked, each change
// is chosen once, and toggling the checked one off leaves it on.
TEST(SegmentedPickerTest, AccessibleTogglesKeepOneSegmentCheckedAndReportTheChoice) {
    testing::TestApplication app;
    SegmentedPicker picker({{"All packages", "all"}, {"Only these", "only"}, {"All but these", "except"}});
    picker.setValue("all");
    QSignalSpy chosen(&picker, &SegmentedPicker::chosen);
    const auto segments = picker.findChildren<QToolButton*>("segment");
    ASSERT_EQ(segments.size(), 3);
    // reports is the running total of chosen signals, not the number for one step: 1, then 2, then
    // still 2 when the checked segment is toggled again.
    struct Case {
        int segment;
        const char* value;
        int reports;
    };
    for (const Case& step : {Case{1, "only", 1}, Case{2, "except", 2}, Case{2, "except", 2}}) {
        ASSERT_TRUE(testing::doAccessibleAction(*segments[step.segment], QAccessibleActionInterface::toggleAction()));
        EXPECT_EQ(picker.value(), std::optional<std::string>(step.value));
        EXPECT_EQ(std::count_if(segments.begin(), segments.end(), [](auto* s) { return s->isChecked(); }), 1);
        EXPECT_EQ(chosen.size(), step.reports);
    }
    ASSERT_FALSE(chosen.isEmpty());
    EXPECT_EQ(chosen.last().at(0).toString(), "except");
}

}  // namespace package_pickers_test
}  // namespace mevo
