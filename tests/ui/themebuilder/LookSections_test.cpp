/*
 * Exercises the theme editor's look and copy controls: display name, button size, colour roles,
 * suggestions and text fields. A test starts either from the whole tab, through openTab(), or from
 * a single editor on one section, through host() or showEditor(); each sets root, the widget that
 * the lookup helpers search, and vm() picks the matching model. Input goes through key clicks,
 * button clicks and scripted colour dialogs, and results are read from the draft, from the visible
 * widgets or from the JSON written by a save.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include "models/ThemeColors.h"
#include "ui/common/ToneColors.h"
#include "ui/themebuilder/ColorWell.h"
#include "ui/themebuilder/ThemeBuilderTabFixture.h"

namespace mevo {
namespace look_sections_test {

using nlohmann::json;
using testing::processEventsUntil;

// A theme without findings: a display name, a welcome title and readable, distinct colours.
Theme quietTheme() {
    Theme theme = themebuilder::defaultTheme();
    theme.primary = "#1B5E20";
    theme.secondary = "#0D47A1";
    theme.textOnPrimary = "#FFFFFF";
    theme.background = "#FFFFFF";
    theme.textOnBackground = "#000000";
    theme.welcomeTitle = "Welcome";
    return theme;
}

// The tab on the stored theme "T" ("Tee"), or the fixture's own editor on one section.
class LookSectionsTest : public ::testing::Test, protected testing::ThemeBuilderTabFixture {
protected:
    void openTab(const Theme& theme = quietTheme()) {
        store("T", "Tee", theme);
        open();
        root = tab.get();
    }
    void host(ThemeBuilderSection section, const Theme& theme = quietTheme()) {
        storeAndSelect("T", theme, "Tee");
        showEditor(section);
    }
    // Replaces the current editor and points root at the new one. The widget is shown and events
    // are processed so that layout is done before anything is looked up or grabbed.
    void showEditor(ThemeBuilderSection section) {
        editor = makeEditor(section);
        editor->resize(900, 800);
        editor->show();
        QCoreApplication::processEvents();
        root = editor.get();
    }
    // Without a tab the fixture's own model is in play, so helpers that go through vm() work in
    // both set-ups.
    ThemeBuilderViewModel& vm() { return tab ? tab->model() : *model; }
    void chooseSection(const QString& title) {
        for (auto* button : tab->findChildren<QToolButton*>("sectionButton")) {
            if (button->property("section").toString() == title) {
                button->click();
                settle();
                return;
            }
        }
        ADD_FAILURE() << "no section button " << title.toStdString();
    }
    // Saves first and then reads the file of theme "T", so it shows what reached storage rather
    // than what the draft holds.
    json saved() {
        finish(vm().save());
        return storedJson("T");
    }
    // Matches the accessible name and skips hidden fields. Visibility is judged relative to root,
    // so it does not depend on the window itself being on screen.
    QLineEdit* field(const QString& label) {
        for (auto* found : root->findChildren<QLineEdit*>()) {
            if (found->accessibleName() == label && found->isVisibleTo(root)) return found;
        }
        ADD_FAILURE() << "no field " << label.toStdString();
        return nullptr;
    }
    // Real key events rather than setText(), because setText() does not emit QLineEdit's
    // textEdited. The field passes through blank on the way, so handlers see that state too; with
    // nothing to type it stays cleared.
    static void retype(QLineEdit* into, const QString& text) {
        into->selectAll();
        QTest::keyClick(into, Qt::Key_Backspace);
        QTest::keyClicks(into, text);
    }
    // The Suggestions rows as "word: message", top to bottom; none while the box is hidden.
    QStringList findings() {
        QStringList out;
        auto* box = root->findChild<QWidget*>("SuggestionsBox");
        // The styling section has no such box at all, while the colours section hides it when
        // there is nothing to say; both count as no findings.
        if (!box || !box->isVisibleTo(root)) return out;
        for (auto* row : box->findChildren<QWidget*>("findingRow")) {
            out << row->findChild<QLabel*>("findingWord")->text() + ": " +
                       row->findChild<QLabel*>("findingMessage")->text();
        }
        return out;
    }
    ColorWell* well(const QString& role) {
        for (auto* row : root->findChildren<QWidget*>("ColorRoleRow")) {
            if (row->property("role").toString() == role) return row->findChild<ColorWell*>();
        }
        ADD_FAILURE() << "no colour row " << role.toStdString();
        return nullptr;
    }
    static QColor swatch(ColorWell* well) { return well->grab().toImage().pixelColor(22, 12); }
    static QString shownText(ColorWell* well) { return well->findChild<QLabel*>("colorText")->text(); }
    // The answer is queued before the click because the click opens the dialog. The steps are
    // colours the picker shows along the way, and an empty chosen means Cancel.
    void pick(const QString& role, std::optional<QColor> chosen, std::vector<QColor> steps = {}) {
        dialogs.answerColor(std::move(chosen), std::move(steps));
        well(role)->findChild<QToolButton*>("colorSwatch")->click();
        QCoreApplication::processEvents();
    }
    void chooseSize(const QString& title) {
        for (auto* segment : root->findChild<QWidget*>("buttonSizePicker")->findChildren<QToolButton*>("segment")) {
            if (segment->text() == title) {
                segment->click();
                QCoreApplication::processEvents();
                return;
            }
        }
        ADD_FAILURE() << "no segment " << title.toStdString();
    }
    QStringList checkedSizes() {
        QStringList out;
        for (auto* segment : root->findChild<QWidget*>("buttonSizePicker")->findChildren<QToolButton*>("segment")) {
            if (segment->isChecked()) out << segment->text();
        }
        return out;
    }
    bool unsavedShown() { return tab->findChild<QWidget*>("unsavedChanges")->isVisibleTo(tab.get()); }

    std::unique_ptr<ThemeBuilderEditor> editor;
    // Not owned. After editor.reset() it dangles until showEditor() sets it again.
    QWidget* root = nullptr;
};

TEST_F(LookSectionsTest, TheDisplayNameIsStoredAsTypedAndReachesTheIndexOnSave) {
    openTab();
    EXPECT_TRUE(findings().isEmpty());
    EXPECT_EQ(root->findChild<QLabel*>("folderName")->text(), "T");
    auto* name = field("Display name");
    EXPECT_EQ(name->text(), "Tee");
    EXPECT_EQ(name->placeholderText(), "Untitled Theme");

    retype(name, "   ");
    EXPECT_EQ(vm().displayNameDraft(), "   ");
    // Spaces alone raise the warning, yet the draft keeps them, and Return does not trim them
    // either.
    EXPECT_EQ(findings(), (QStringList{"Heads up: Display name is empty."}));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(vm().displayNameDraft(), "   ");

    retype(name, "Winter <b>Sale</b>");
    EXPECT_TRUE(findings().isEmpty());
    EXPECT_TRUE(unsavedShown());
    finish(tab->model().save());
    EXPECT_EQ(indexJson()["themes"][0]["displayName"], "Winter <b>Sale</b>");
    EXPECT_EQ(storedJson("T")["welcomeTitle"], "Welcome");
}

TEST_F(LookSectionsTest, WithoutASelectionTheFolderNameIsADash) {
    showEditor(ThemeBuilderSection::styling);
    EXPECT_EQ(root->findChild<QLabel*>("folderName")->text(), "\u2014");
    // A label left on QLabel's automatic format would interpret a folder name that looks like rich
    // text.
    EXPECT_EQ(root->findChild<QLabel*>("folderName")->textFormat(), Qt::PlainText);
    storeAndSelect("T", quietTheme(), "Tee");
    EXPECT_EQ(root->findChild<QLabel*>("folderName")->text(), "T");
    EXPECT_EQ(field("Display name")->text(), "Tee");
}

TEST_F(LookSectionsTest, ButtonSizeSegmentsStoreTheirWordOrNothing) {
    const std::pair<QString, std::string> sizes[] = {{"Small", "sm"}, {"Large", "lg"}, {"Extra large", "xl"}};
    host(ThemeBuilderSection::styling);
    EXPECT_EQ(checkedSizes(), (QStringList{"Medium (default)"}));
    for (const auto& [title, stored] : sizes) {
        chooseSize(title);
        EXPECT_EQ(saved()["buttonSize"], stored) << title.toStdString();
        EXPECT_EQ(checkedSizes(), (QStringList{title}));
    }
    // Medium has no stored word: choosing it removes the key.
    chooseSize("Medium (default)");
    EXPECT_FALSE(saved().contains("buttonSize"));

    // Reopened, a theme without the key shows the default size.
    editor.reset();
    finish(model->select("T"));
    showEditor(ThemeBuilderSection::colors);
    EXPECT_EQ(checkedSizes(), (QStringList{"Medium (default)"}));
}

TEST_F(LookSectionsTest, AnUnknownButtonSizeSelectsNothingAndSurvivesASave) {
    Theme theme = quietTheme();
    // The default is expressed by a missing key, so this word matches no segment. It has to
    // survive a rename and save, and give way only when a size is chosen.
    theme.buttonSize = "medium";
    host(ThemeBuilderSection::colors, theme);
    EXPECT_TRUE(checkedSizes().isEmpty());
    retype(field("Display name"), "Renamed");
    EXPECT_EQ(saved()["buttonSize"], "medium");
    EXPECT_TRUE(checkedSizes().isEmpty());
    chooseSize("Large");
    EXPECT_EQ(saved()["buttonSize"], "lg");
}

TEST_F(LookSectionsTest, FindingsFollowTheColoursLiveInTheirOrder) {
    openTab();
    EXPECT_FALSE(root->findChild<QWidget*>("SuggestionsBox")->isVisibleTo(root));

    pick("Secondary", QColor(0x1b, 0x5e, 0x20));
    EXPECT_EQ(findings(),
              (QStringList{"Hint: Primary and secondary are the same \u2014 the landing screen split won't be visible."}));
    // #777777 on white has a contrast of about 4.48, which rounds to 4.5 in the message and is
    // still below the limit of 4.5.
    pick("Text on background", QColor(0x77, 0x77, 0x77));
    pick("Primary", QColor(Qt::white));
    // The hint is gone with the primary colour; the problem comes first, unsaved.
    EXPECT_EQ(findings(),
              (QStringList{"Problem: Welcome title contrast against primary is very low (1.0:1).",
                           "Heads up: Body text contrast against background is borderline (4.5:1; aim for 4.5+)."}));
    EXPECT_TRUE(vm().hasUnsavedChanges());

    Theme draft = vm().draft();
    // Lower case against the #FFFFFF that the pick stored as primary; the two must still count as
    // the same colour.
    draft.secondary = "#ffffff";
    draft.welcomeTitle = "";
    vm().setDraft(draft);
    EXPECT_EQ(findings(),
              (QStringList{"Problem: Welcome title contrast against primary is very low (1.0:1).",
                           "Heads up: Welcome title is empty.",
                           "Heads up: Body text contrast against background is borderline (4.5:1; aim for 4.5+).",
                           "Hint: Primary and secondary are the same \u2014 the landing screen split won't be visible."}));
    auto* word = root->findChildren<QLabel*>("findingWord")[0];
    // Findings are ordered by severity, so the first row is the problem and its word carries the
    // red tone.
    EXPECT_EQ(word->palette().color(QPalette::WindowText), toneColor(TextTone::red, word->palette()));

    vm().discardChanges();
    EXPECT_TRUE(findings().isEmpty());
}

TEST_F(LookSectionsTest, StylingNeverShowsSuggestions) {
    Theme theme = quietTheme();
    // Text in the colour behind it is a problem wherever suggestions are shown, which the switch
    // to the colours section then confirms.
    theme.textOnPrimary = theme.primary;
    host(ThemeBuilderSection::styling, theme);
    EXPECT_EQ(root->findChild<QWidget*>("SuggestionsBox"), nullptr);
    EXPECT_NE(root->findChild<QWidget*>("ColorRolesGroup"), nullptr);
    editor->setSection(ThemeBuilderSection::colors);
    QCoreApplication::processEvents();
    EXPECT_EQ(findings(), (QStringList{"Problem: Welcome title contrast against primary is very low (1.0:1)."}));
}

TEST_F(LookSectionsTest, UnreadableColourTextsShowBlackAndStayUntilAPick) {
    struct Case {
        std::string stored;
        QColor shown;
    };
    // Qt itself knows the name red, but it is not read as a colour here, and neither are five
    // digits; a missing # and surrounding spaces are accepted.
    const Case cases[] = {{"red", Qt::black},
                          {"#1B5E2", Qt::black},
                          {"", Qt::black},
                          {"1b5e20", QColor(0x1b, 0x5e, 0x20)},
                          {" #FFFFFF ", Qt::white}};
    int number = 0;
    for (const auto& [stored, shown] : cases) {
        SCOPED_TRACE(stored);
        editor.reset();
        Theme theme = quietTheme();
        theme.accent = stored;
        // Each case gets a fresh theme, written through the service, so the model has to refresh
        // before it can select it.
        const std::string name = "C" + std::to_string(++number);
        service->createTheme(name, std::nullopt, theme);
        finish(model->refresh());
        finish(model->select(name));
        showEditor(ThemeBuilderSection::colors);
        EXPECT_EQ(swatch(well("Accent")), shown);
        EXPECT_EQ(shownText(well("Accent")), QString::fromStdString(stored));
        // Showing black for an unreadable text must not count as an edit.
        EXPECT_FALSE(model->hasUnsavedChanges());
        // Picking the very colour already shown still rewrites the text: red becomes #000000 and
        // 1b5e20 becomes #1B5E20.
        pick("Accent", shown);
        EXPECT_EQ(model->draft().accent, hexFromColor({shown.redF(), shown.greenF(), shown.blueF()}));
    }
}

TEST_F(LookSectionsTest, APickIsWrittenAsSixUpperCaseDigitsAndCancelPutsTheTextBack) {
    host(ThemeBuilderSection::colors);
    // Half of 255 is 127.5 and rounds up to 128, hex 80. Below, 0.2, 0.4 and 0.6 give 51, 102 and
    // 153, hex 33, 66 and 99, and the alpha of 0.3 is dropped.
    pick("Background", QColor::fromRgbF(0.5, 0.5, 0.5));
    EXPECT_EQ(model->draft().background, "#808080");
    EXPECT_EQ(shownText(well("Background")), "#808080");
    pick("Background", QColor::fromRgbF(0.2, 0.4, 0.6, 0.3));
    EXPECT_EQ(model->draft().background, "#336699");
    pick("Primary", QColor(0x1b, 0x5e, 0x20));
    EXPECT_EQ(model->draft().primary, "#1B5E20");
    // Components beyond sRGB's range are clamped, other colour models converted.
    pick("Accent", QColor::fromRgbF(1.2f, -0.1f, 0.5f));
    EXPECT_EQ(model->draft().accent, "#FF0080");
    pick("Accent", QColor::fromHsv(0, 255, 255));
    EXPECT_EQ(model->draft().accent, "#FF0000");

    // Each colour the picker shows is written at once; Cancel restores.
    bool sawLive = false;
    // Cancel leaves no trace of the live colour in the draft, so it is caught while the signal
    // fires; the "or" keeps a later signal from erasing the hit.
    QObject::connect(model.get(), &ThemeBuilderViewModel::draftChanged, root,
                     [&] { sawLive = sawLive || model->draft().textOnBackground == "#FF0000"; });
    pick("Text on background", std::nullopt, {QColor(Qt::red)});
    EXPECT_TRUE(sawLive);
    EXPECT_EQ(model->draft().textOnBackground, "#000000");
    EXPECT_EQ(saved()["background"], "#336699");
}

TEST_F(LookSectionsTest, OptionalHeadingsAreAbsentWhileBlankAndWelcomeTextsAlwaysStored) {
    Theme theme = quietTheme();
    theme.searchPromptText = "TYPE YOUR CODE";
    openTab(theme);
    chooseSection("Copy & Text");
    const std::pair<QString, QString> optional[] = {
        {"Code prompt", "ENTER YOUR PHOTO CODE"},
        {"Code field hint", "CODE"},
        {"Photo picker", "SELECT YOUR FIRST IMAGE"},
        {"Checkout", "WHERE DO WE SEND YOUR PHOTOS?"},
        {"Headline", "WHERE DO WE SEND YOUR PHOTOS?"},
        {"Message", "We'll email your photos the moment they're ready."}};
    for (const auto& [label, placeholder] : optional) {
        EXPECT_EQ(field(label)->placeholderText(), placeholder);
        EXPECT_EQ(field(label)->text(), label == "Code prompt" ? "TYPE YOUR CODE" : "") << label.toStdString();
        // 32767 is QLineEdit's own default: no shorter limit is in force.
        EXPECT_EQ(field(label)->maxLength(), 32767);
    }
    EXPECT_EQ(field("Welcome title")->placeholderText(), "MERRY CHRISTMAS!");
    EXPECT_EQ(field("Subtitle")->placeholderText(), "Tap anywhere to start");

    retype(field("Code prompt"), "");
    EXPECT_FALSE(vm().draft().searchPromptText);
    // A heading of spaces counts as absent, but the message below keeps its outer spaces:
    // blankness decides whether a key exists, and the text is not trimmed.
    retype(field("Photo picker"), "   ");
    EXPECT_FALSE(vm().draft().gridHeadingText);
    retype(field("Message"), "  Hi ");
    retype(field("Subtitle"), "");
    retype(field("Welcome title"), "");
    const json stored = saved();
    EXPECT_FALSE(stored.contains("searchPromptText"));
    EXPECT_FALSE(stored.contains("gridHeadingText"));
    EXPECT_EQ(stored["emailCaptureBody"], "  Hi ");
    EXPECT_EQ(stored["welcomeTitle"], "");
    EXPECT_EQ(stored["welcomeSubtitle"], "");
    EXPECT_EQ(field("Code prompt")->text(), "");

    chooseSection("Colors");
    // The suggestions live in the colours section, hence the switch. The blank subtitle raises
    // none.
    EXPECT_EQ(findings(), (QStringList{"Heads up: Welcome title is empty."}));
}

TEST_F(LookSectionsTest, TypingTheSavedTextBackClearsUnsavedChanges) {
    Theme theme = quietTheme();
    theme.checkoutHeadingText = "PAY";
    openTab(theme);
    chooseSection("Copy & Text");
    retype(field("Checkout"), "PAY NOW");
    EXPECT_TRUE(unsavedShown());
    // The unsaved state follows from comparing the draft with the saved theme, so going back to
    // the old text clears it, whatever was typed in between.
    retype(field("Checkout"), "PAY");
    EXPECT_FALSE(unsavedShown());
    retype(field("Welcome title"), "Welcome!");
    EXPECT_TRUE(unsavedShown());
    QTest::keyClick(field("Welcome title"), Qt::Key_Backspace);
    EXPECT_FALSE(unsavedShown());
}

TEST_F(LookSectionsTest, TypingKeepsTheFieldItsFocusAndItsCursor) {
    openTab();
    tab->activateWindow();
    // A widget has keyboard focus only in the active window, and activation can arrive later than
    // the request.
    ASSERT_TRUE(processEventsUntil([&] { return tab->isActiveWindow(); }));
    const std::pair<const char*, const char*> fields[] = {
        {"Colors", "Display name"}, {"Copy & Text", "Welcome title"}, {"Copy & Text", "Code prompt"}};
    for (const auto& [section, label] : fields) {
        SCOPED_TRACE(label);
        chooseSection(section);
        // QPointer turns null if the field is destroyed, so a section rebuilt on a keystroke is
        // caught instead of leaving a dangling pointer.
        QPointer<QLineEdit> typing = field(label);
        typing->setFocus();
        typing->selectAll();
        QTest::keyClick(typing, Qt::Key_Backspace);
        // Outer spaces would reveal a trimmed text being written back, which would shorten the
        // field and move the cursor.
        const QString text = " a b ";
        for (int typed = 0; typed < text.size(); ++typed) {
            QTest::keyClick(typing, text.at(typed).toLatin1());
            QCoreApplication::processEvents();
            ASSERT_FALSE(typing.isNull());
            EXPECT_EQ(field(label), typing.data());
            EXPECT_TRUE(typing->hasFocus());
            EXPECT_EQ(typing->cursorPosition(), typed + 1);
        }
        EXPECT_EQ(typing->text(), text);
    }
    EXPECT_EQ(vm().displayNameDraft(), " a b ");
    EXPECT_EQ(vm().draft().welcomeTitle, " a b ");
    EXPECT_EQ(vm().draft().searchPromptText, " a b ");
}

}  // namespace look_sections_test
}  // namespace mevo
