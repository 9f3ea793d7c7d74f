/*
 * Checks the accessibility walk against two hand-built windows: a form it must pass without a
 * fault, and a window holding several kinds of dead end it must report. Both tests go through a
 * helper that shows and activates the window before walking it. The faults come back as lines of
 * text, and the second test looks for pieces of wording in them, so a change to the walk's wording
 * has to be carried over here.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/common/AccessibleTextRole.h"
#include "ui/common/ElidedLabel.h"
#include "ui/support/AccessibilityWalk.h"
#include "ui/support/TestApplication.h"

namespace mevo {
namespace {

// The wait for activation comes first because widgets get keyboard focus in the active window. A
// timeout is recorded as a failure, yet the walk still runs and its faults are returned.
QStringList walk(QWidget& window) {
    window.show();
    window.activateWindow();
    EXPECT_TRUE(testing::processEventsUntil([&] { return window.isActiveWindow(); }));
    return testing::accessibilityFaults(window);
}

// Both texts must stand in the same line; a control named in one fault and the wording found in
// another do not count. The order of the two does not matter.
bool mentions(const QStringList& faults, const QString& what, const QString& fault) {
    for (const auto& line : faults) {
        if (line.contains(what) && line.contains(fault)) return true;
    }
    return false;
}

TEST(AccessibilityWalk, PassesAFormWithNamedReachableControls) {
    testing::TestApplication app;
    QWidget window;
    auto* form = new QFormLayout(&window);
    // This overload makes the label the field's buddy, which gives the edit its accessible name.
    form->addRow(QStringLiteral("Name"), new QLineEdit);
    auto* field = new QLineEdit;
    field->setAccessibleName(QStringLiteral("Code"));
    form->addRow(field);
    auto* first = new QRadioButton(QStringLiteral("Small"));
    // In an exclusive group Tab stops at the checked button and the arrow keys reach the others,
    // so "Large" must pass without being a Tab stop.
    first->setChecked(true);
    auto* radios = new QWidget;
    auto* row = new QVBoxLayout(radios);
    row->addWidget(first);
    row->addWidget(new QRadioButton(QStringLiteral("Large")));
    form->addRow(radios);
    form->addRow(new QPushButton(QStringLiteral("Save")));
    // Texts that paint themselves or title a section, with their roles.
    form->addRow(new ElidedLabel(QStringLiteral("/srv/photos/pending")));
    auto* heading = new QLabel(QStringLiteral("Printing"));
    markAsHeading(*heading);
    form->addRow(heading);
    EXPECT_EQ(walk(window), QStringList());
    auto* face = QAccessible::queryAccessibleInterface(heading);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Heading);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Printing"));
}

// Each fault the walk exists for, in one window.
TEST(AccessibilityWalk, FindsEachKindOfDeadEnd) {
    testing::TestApplication app;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* unnamed = new QLineEdit;
    unnamed->setObjectName("unnamedField");
    unnamed->setPlaceholderText(QStringLiteral("Placeholder only"));
    layout->addWidget(unnamed);
    layout->addWidget(new QLabel(QStringLiteral("Not a buddy")));
    auto* mouseOnly = new QPushButton(QStringLiteral("Mouse only"));
    mouseOnly->setFocusPolicy(Qt::ClickFocus);
    layout->addWidget(mouseOnly);
    for (int index = 0; index < 2; ++index) layout->addWidget(new QPushButton(QStringLiteral("Remove")));
    auto* scroll = new QScrollArea;
    scroll->setObjectName("unnamedScroll");
    scroll->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(scroll);
    // A plain text edit takes Tab as typed input unless told otherwise, so focus stays in it and
    // the button added next is cut off.
    auto* notes = new QPlainTextEdit;
    notes->setAccessibleName(QStringLiteral("Notes"));
    layout->addWidget(notes);
    layout->addWidget(new QPushButton(QStringLiteral("Behind the notes")));
    // Paints its own text and has a name, but no role.
    auto* painted = new QWidget;
    painted->setObjectName("paintedText");
    painted->setAccessibleName(QStringLiteral("/srv/photos"));
    painted->setMinimumSize(40, 10);
    layout->addWidget(painted);

    const auto faults = walk(window);
    EXPECT_TRUE(mentions(faults, "unnamedField", "no accessible name")) << faults.join('\n').toStdString();
    EXPECT_TRUE(mentions(faults, "Mouse only", "takes no keyboard focus")) << faults.join('\n').toStdString();
    EXPECT_TRUE(mentions(faults, "same name on 2 controls", "Remove")) << faults.join('\n').toStdString();
    EXPECT_TRUE(mentions(faults, "unnamedScroll", "a Tab stop with no accessible name")) << faults.join('\n').toStdString();
    EXPECT_TRUE(mentions(faults, "Notes", "keeps Tab for itself")) << faults.join('\n').toStdString();
    EXPECT_TRUE(mentions(faults, "Behind the notes", "never reached by Tab")) << faults.join('\n').toStdString();
    EXPECT_TRUE(mentions(faults, "paintedText", "a text with no role")) << faults.join('\n').toStdString();
}

}  // namespace
}  // namespace mevo
