/*
 * Checks the inspector panels for screen copy and for the e-mail form's position and width, in
 * both directions between widgets and the theme draft. Each test opens a theme, opens one settings
 * panel, acts on a control or on the draft, and compares the other side. settleBuilder() stands
 * between typing or sliding and the checks, so pending updates are delivered before the draft and
 * labels are read.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include "models/themebuilder/ThemeDrafts.h"
#include "ui/themebuilder/ElementInspectorFixture.h"
#include "ui/themebuilder/advanced/BuilderCanvas.h"

namespace mevo::testing {
namespace {

class InspectorCopyPanelsTest : public ::testing::Test, public ElementInspectorFixture {
protected:
    QSlider* slider(const char* field) { return control<QSlider>(QString("slider_") + field); }
    QStringList formLabels() {
        return {labelText("value_emailFormY"), labelText("value_emailFormX"), labelText("value_emailFormWidth")};
    }
    // Tests presence, not value: a stored 0.0 counts as set, because the fields are optionals.
    bool formUnset() {
        const Theme& draft = model->draft();
        return !draft.emailFormY && !draft.emailFormX && !draft.emailFormWidth;
    }
};

TEST_F(InspectorCopyPanelsTest, ScreenCopyStoresEachKeystrokeAndEmptyClears) {
    openOn(themebuilder::defaultTheme());
    openSettings("initialEmail", "screenCopy");
    ASSERT_EQ(panel()->objectName(), "screenCopyPanel");
    EXPECT_EQ(control<QLineEdit>("field_emailCaptureTitle")->placeholderText(),
              "e.g. ENJOY A FREE VIDEO WITH YOUR PHOTO!");
    EXPECT_EQ(control<QLineEdit>("field_emailCaptureBody")->placeholderText(), "Supporting text below the headline");
    EXPECT_FALSE(shown("reset_emailCaptureTitle"));
    EXPECT_FALSE(shown("reset_emailCaptureBody"));

    auto* headline = control<QLineEdit>("field_emailCaptureTitle");
    QTest::keyClicks(headline, "W");
    settleBuilder();
    EXPECT_EQ(model->draft().emailCaptureTitle, "W");
    EXPECT_TRUE(shown("reset_emailCaptureTitle"));
    EXPECT_EQ(control<QToolButton>("reset_emailCaptureTitle")->toolTip(),
              "Removes the custom headline \u2014 kiosk uses its built-in text");
    EXPECT_EQ(control<QToolButton>("reset_emailCaptureTitle")->text(), "Reset to default");
    QTest::keyClick(headline, Qt::Key_Backspace);
    settleBuilder();
    // Deleting the last character removes the value altogether rather than storing an empty text,
    // and the reset button goes with it.
    EXPECT_EQ(model->draft().emailCaptureTitle, std::nullopt);
    EXPECT_FALSE(shown("reset_emailCaptureTitle"));

    auto* body = control<QLineEdit>("field_emailCaptureBody");
    QTest::keyClicks(body, "   ");
    settleBuilder();
    // Blanks are content here: three spaces are stored as typed and can be reset.
    EXPECT_EQ(model->draft().emailCaptureBody, "   ");
    EXPECT_TRUE(shown("reset_emailCaptureBody"));
    EXPECT_TRUE(control<QToolButton>("reset_emailCaptureBody")->toolTip().isEmpty());
    click("reset_emailCaptureBody");
    EXPECT_EQ(model->draft().emailCaptureBody, std::nullopt);
    EXPECT_EQ(body->text(), "");

    // A change from elsewhere shows in the field.
    edit([](Theme& t) { t.emailCaptureTitle = "From elsewhere"; });
    EXPECT_EQ(headline->text(), "From elsewhere");
}

TEST_F(InspectorCopyPanelsTest, EmailFormSlidersWriteRoundedValuesAndResetClearsAllThree) {
    openOn(themebuilder::defaultTheme());
    openSettings("initialEmail", "emailForm");
    ASSERT_EQ(panel()->objectName(), "emailFormPanel");
    EXPECT_EQ(formLabels(), (QStringList{"42%", "50%", "800"}));
    EXPECT_FALSE(shown("reset_emailForm"));
    EXPECT_TRUE(formUnset());

    slider("emailFormY")->setValue(35);
    settleBuilder();
    // The comparison is exact, so the slider's 35 has to become the same double as the literal
    // 0.35. Width steps are tens: 83 becomes 830.
    EXPECT_EQ(model->draft().emailFormY, 0.35);
    EXPECT_EQ(labelText("value_emailFormY"), "35%");
    EXPECT_TRUE(shown("reset_emailForm"));
    slider("emailFormWidth")->setValue(83);
    settleBuilder();
    EXPECT_EQ(model->draft().emailFormWidth, 830.0);
    EXPECT_EQ(labelText("value_emailFormWidth"), "830");
    slider("emailFormX")->setValue(0);
    settleBuilder();
    EXPECT_EQ(model->draft().emailFormX, 0.0);

    // Created after the slider moves, so it counts the reset alone: one signal for each of the
    // three cleared fields.
    QSignalSpy changes(model.get(), &ThemeBuilderViewModel::draftChanged);
    click("reset_emailForm");
    EXPECT_EQ(changes.count(), 3);
    EXPECT_TRUE(formUnset());
    EXPECT_EQ(formLabels(), (QStringList{"42%", "50%", "800"}));
    EXPECT_FALSE(shown("reset_emailForm"));

    edit([](Theme& t) { t.emailFormWidth = 900; });
    EXPECT_TRUE(shown("reset_emailForm"));
    click("reset_emailForm");
    EXPECT_TRUE(formUnset());
}

TEST_F(InspectorCopyPanelsTest, EmailFormLabelsReadStoredValuesWithoutWritingThem) {
    openOn(themebuilder::defaultTheme());
    openSettings("initialEmail", "emailForm");
    struct Case {
        double y;
        QString label;
        int position;
    };
    // Multiplying 0.57, 0.29 or 0.58 by 100 in binary floating point lands just below the whole
    // number, so plain truncation would read 56, 28 and 57. A half is treated differently on each
    // side: 0.425 reads 42% but puts the slider on 43. Values of 0.05 and 0.9 lie outside the
    // slider's range, so the handle stops at 10 and 70 while the label tells the stored value.
    const std::vector<Case> cases = {
        {0.57, "57%", 57}, {0.29, "29%", 29}, {0.58, "58%", 58}, {0.425, "42%", 43}, {0.05, "5%", 10}, {0.9, "90%", 70},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.y);
        edit([&](Theme& t) { t.emailFormY = test.y; });
        EXPECT_EQ(labelText("value_emailFormY"), test.label);
        EXPECT_EQ(slider("emailFormY")->value(), test.position);
        // Moving the slider to follow the draft must not write its rounded or clamped position
        // back.
        EXPECT_EQ(model->draft().emailFormY, test.y);
    }
    edit([](Theme& t) { t.emailFormWidth = 1e300; });
    EXPECT_EQ(labelText("value_emailFormWidth"), "1400");
    EXPECT_EQ(model->draft().emailFormWidth, 1e300);
}

TEST_F(InspectorCopyPanelsTest, ADragOnThePreviewMovesTheSliders) {
    openOn(themebuilder::defaultTheme());
    openSettings("initialEmail", "emailForm");
    const auto callback = builder->canvas().emailFormCallback();
    ASSERT_TRUE(callback);
    // Called directly in place of a mouse drag, X first. 0.125 arrives as 13% on label and slider
    // alike.
    callback(0.125, 0.4251);
    settleBuilder();
    EXPECT_EQ(labelText("value_emailFormX"), "13%");
    EXPECT_EQ(slider("emailFormX")->value(), 13);
    EXPECT_EQ(labelText("value_emailFormY"), "43%");
}

}  // namespace
}  // namespace mevo::testing
