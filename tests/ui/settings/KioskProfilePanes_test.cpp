/*
 * Checks the settings panes that shape a kiosk: its role, the customer prompts, the photo editor's
 * switches and the preview templates. A test opens one pane, clicks its controls, uses the
 * window's Save and reads the stored values back, many of them fleet settings held as text. The
 * template tests also lay out real folders on disk. Their listings reach the pickers later through
 * the event loop, so those tests wait for an entry count before they compare.
 */
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "services/catalog/PreviewTemplateListing.h"
#include "state/WorkFolders.h"
#include "ui/settings/ConfigurationModel.h"
#include "ui/settings/SettingsWindowHost.h"

namespace mevo::kiosk_profile_panes_test {

using nlohmann::json;
using testing::processEventsUntil;

// The finders look a widget up anew at each call, so a test may open several windows in turn and
// still reach the current one.
class KioskProfilePanesTest : public testing::SettingsWindowHost {
protected:
    QCheckBox* toggle(const char* name) const { return find<QCheckBox>(name); }
    // Gives a list and not a single text, so that "nothing checked" is an answer of its own and
    // two checked buttons would fail a comparison.
    QStringList checkedChoices(const char* group) const {
        QStringList checked;
        for (auto* button : find<QButtonGroup>(group)->buttons()) {
            if (button->isChecked()) checked << button->text();
        }
        return checked;
    }
    // Null when no button has exactly this text; the tests click the result without looking.
    QAbstractButton* choice(const char* group, const QString& text) const {
        for (auto* button : find<QButtonGroup>(group)->buttons()) {
            if (button->text() == text) return button;
        }
        return nullptr;
    }
};

TEST_F(KioskProfilePanesTest, AppModeOnAFreshStoreAndThePickedRoleSaved) {
    open(SettingsPane::appMode);
    EXPECT_EQ(checkedChoices("appModeChoices"), QStringList{"Customer order kiosk"});
    EXPECT_FALSE(toggle("fullScreenSwitch")->isChecked());
    EXPECT_TRUE(toggle("themedModeSwitch")->isChecked());
    EXPECT_TRUE(toggle("backgroundsSwitch")->isChecked());
    for (const char* name : {"shoppingCartSwitch", "cardPaymentsSwitch", "registrationLookupSwitch"}) {
        EXPECT_FALSE(toggle(name)->isChecked()) << name;
    }
    EXPECT_EQ(toggle("fullScreenSwitch")->toolTip(),
              "Locks the kiosk app to full screen on launch \u2014 prevents access to the desktop or other apps.");

    choice("appModeChoices", "Operator")->click();
    toggle("cardPaymentsSwitch")->click();
    EXPECT_TRUE(view->model().fields().featurePayments) << "the field the Payments switch shows too";
    ASSERT_TRUE(saveWindow());
    // The stored role is not the label: "Operator" is saved as "operator", and "Customer order
    // kiosk" stands for "kiosk".
    EXPECT_EQ(fleet("appMode"), "operator");
    EXPECT_TRUE(appSettings().featurePayments());
}

TEST_F(KioskProfilePanesTest, AnUnknownStoredRoleShowsNoChoiceAndIsKept) {
    open(SettingsPane::appMode, {{"fleetSettings", {{"appMode", "x"}}}});
    EXPECT_TRUE(checkedChoices("appModeChoices").isEmpty());
    // Saves with no choice made. The unknown role has to come through unchanged, not replaced by
    // the role a fresh store would show.
    ASSERT_TRUE(saveWindow());
    EXPECT_EQ(fleet("appMode"), "x");
    choice("appModeChoices", "Customer order kiosk")->click();
    EXPECT_EQ(view->model().fields().fleetAppMode, "kiosk");
}

TEST_F(KioskProfilePanesTest, CustomerFlowOnAFreshStore) {
    open(SettingsPane::contactInfo);
    for (const char* name : {"promptEmailSwitch", "requireEmailSwitch", "confirmEmailSwitch", "promptNameSwitch"}) {
        EXPECT_TRUE(toggle(name)->isChecked()) << name;
    }
    for (const char* name : {"promptPhoneSwitch", "requirePhoneSwitch", "optInSwitch"}) {
        EXPECT_FALSE(toggle(name)->isChecked()) << name;
    }
    // Requiring a phone number depends on asking for one. Both are off on a fresh store, so the
    // switch starts greyed, and the click on the prompt alone frees it, before any save.
    EXPECT_FALSE(toggle("requirePhoneSwitch")->isEnabled());
    toggle("promptPhoneSwitch")->click();
    EXPECT_TRUE(toggle("requirePhoneSwitch")->isEnabled());
}

TEST_F(KioskProfilePanesTest, AnAmpersandInASwitchLabelIsShownNotTakenForAShortcut) {
    open(SettingsPane::photoEditor);
    auto* shiftZoom = toggle("shiftZoomSwitch");
    // A lone "&" would mark the next letter as a shortcut and show "Allow shift _zoom".
    EXPECT_EQ(shiftZoom->text(), "Allow shift && zoom");
    // The accessible name knows no shortcut marks, so here the ampersand stands single while the
    // label text has to double it.
    EXPECT_EQ(shiftZoom->accessibleName(), "Allow shift & zoom");
}

// A switch that depends on another is greyed while that one is off, keeps its value and is
// stored as it stands.
TEST_F(KioskProfilePanesTest, ADependentSwitchIsGreyedKeptAndSavedAsItStands) {
    // alwaysEditable names a switch on the same pane that does not depend on the controlling one.
    // It must stay enabled, which tells greying one switch apart from greying the whole pane.
    struct Case {
        SettingsPane pane;
        const char* controlling;
        const char* dependent;
        const char* alwaysEditable;
        const char* controllingKey;
        const char* dependentKey;
    };
    for (const auto& c : {Case{SettingsPane::contactInfo, "promptEmailSwitch", "requireEmailSwitch", "confirmEmailSwitch",
                               "promptEmail", "requireEmail"},
                          Case{SettingsPane::photoEditor, "autoEnhanceSwitch", "autoEnhanceDefaultSwitch", "rotateSwitch",
                               "allowAutoEnhance", "autoEnhanceDefault"}}) {
        SCOPED_TRACE(c.dependent);
        open(c.pane);
        EXPECT_TRUE(toggle(c.dependent)->isEnabled());
        // The controlling switch starts on, so this one click turns it off.
        toggle(c.controlling)->click();
        EXPECT_FALSE(toggle(c.dependent)->isEnabled());
        EXPECT_TRUE(toggle(c.dependent)->isChecked());
        EXPECT_TRUE(toggle(c.alwaysEditable)->isEnabled());
        ASSERT_TRUE(saveWindow());
        // Fleet switches are stored as the texts "true" and "false". The greyed switch is still
        // saved as "true", so turning the controlling one on again finds the earlier choice.
        EXPECT_EQ(fleet(c.controllingKey), "false");
        EXPECT_EQ(fleet(c.dependentKey), "true");
    }
}

// Templates: the preview templates folder of the base folder the settings name.
class TemplatesPaneTest : public KioskProfilePanesTest {
protected:
    // Static, so that it can be handed to open() as a plain function that needs only the settings.
    static void sampleFolders(AppSettings& settings) {
        const auto folder = PreviewTemplateListing::folderUnder(WorkFolders::resolve(settings, nullptr).base);
        // Makes "Fall" on the way, which the files below need, since an ofstream creates no
        // folders. The folder "sub.xml" is expected among the templates, so there the ending
        // counts and not whether the entry is a file.
        std::filesystem::create_directories(folder / "Fall" / "sub.xml");
        std::filesystem::create_directories(folder / "Winter");
        // Of these, "A.XML" and "b.xml" are expected in the picker: the case of the ending does
        // not matter, and "notes.txt" and ".hidden" stay out.
        for (const char* file : {"A.XML", "b.xml", "notes.txt", ".hidden"}) std::ofstream(folder / "Fall" / file) << "x";
        // Lies beside the category folders; being a file, it must not turn up as a category.
        std::ofstream(folder / "plain.xml") << "x";
        // What a category climbing out of the folder would reach.
        std::ofstream(folder.parent_path() / "x.xml") << "x";
        // The stored category "../x" leads here. If it were followed, "outside.xml" would appear
        // in the template picker.
        std::filesystem::create_directories(folder.parent_path() / "x");
        std::ofstream(folder.parent_path() / "x" / "outside.xml") << "x";
    }
    QComboBox* categories() const { return find<QComboBox>("categoryPicker"); }
    QComboBox* templates() const { return find<QComboBox>("templatePicker"); }
    static QStringList choices(const QComboBox* picker) {
        QStringList texts;
        for (int index = 0; index < picker->count(); ++index) texts << picker->itemText(index);
        return texts;
    }
    // A form layout hides a label and its field as one row, so the row is asked and not the
    // picker. This needs the picker's parent to have the form as its own layout.
    bool templateRowShown() const {
        auto* form = qobject_cast<QFormLayout*>(templates()->parentWidget()->layout());
        return form->isRowVisible(templates());
    }
    void pickCategory(const QString& text) {
        // findText gives -1 for a category that is not listed, or not listed yet, and the
        // assertion stops the pick there.
        const int index = categories()->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        categories()->setCurrentIndex(index);
        Q_EMIT categories()->activated(index);
    }
    // Waits for the listings; those that list nothing change nothing to wait for.
    void settle() { processEventsUntil([] { return false; }, 300); }
};

TEST_F(TemplatesPaneTest, CategoriesAndTemplatesInByteOrderAndThePickSaved) {
    open(SettingsPane::templates, json::object(), sampleFolders);
    // Three entries are the fixed "All categories" and the two folders.
    ASSERT_TRUE(processEventsUntil([&] { return categories()->count() == 3; }));
    EXPECT_EQ(choices(categories()), QStringList({"All categories", "Fall", "Winter"}));
    EXPECT_EQ(categories()->currentText(), "All categories");
    EXPECT_FALSE(templateRowShown());

    pickCategory("Fall");
    // Four entries are the fixed "None (use first)" and three templates, which puts "A.XML" at
    // index 1 below.
    ASSERT_TRUE(processEventsUntil([&] { return templates()->count() == 4; }));
    EXPECT_EQ(choices(templates()), QStringList({"None (use first)", "A.XML", "b.xml", "sub.xml"}));
    EXPECT_TRUE(templateRowShown());
    templates()->setCurrentIndex(1);
    Q_EMIT templates()->activated(1);
    ASSERT_TRUE(saveWindow());
    EXPECT_EQ(fleet("kioskTemplateCategory"), "Fall");
    // The template is stored as a path with forward slashes that starts at the preview templates
    // folder, not as an absolute one.
    EXPECT_EQ(fleet("defaultTemplate"), "Preview Templates/Fall/A.XML");

    pickCategory("Winter");
    pickCategory("Fall");
    // Changing the category clears the picked template in the model at once, before the new
    // listing arrives. Coming back to "Fall" therefore does not restore "A.XML".
    EXPECT_EQ(view->model().fields().fleetDefaultTemplate, "");
    ASSERT_TRUE(processEventsUntil([&] { return templates()->count() == 4; }));
    EXPECT_EQ(templates()->currentText(), "None (use first)");
}

TEST_F(TemplatesPaneTest, AStoredCategoryThatIsNotListedShowsNoChoiceAndListsNothing) {
    struct Case {
        const char* stored;
        bool folders;
        QStringList categoryChoices;
    };
    const QStringList listed{"All categories", "Fall", "Winter"};
    // "Gone" matches no folder; "../x" and "." are paths that do lead to one; "Fall" with a line
    // break differs from a listed name by one character. None of them may count as a listed
    // category.
    for (const auto& c : {Case{"", false, {"All categories"}}, Case{"Gone", true, listed}, Case{"../x", true, listed},
                          Case{".", true, listed}, Case{"Fall\n", true, listed}}) {
        SCOPED_TRACE(c.stored);
        // The empty function is written with its full type, because both branches of the
        // conditional need a common one.
        open(SettingsPane::templates, {{"fleetSettings", {{"kioskTemplateCategory", c.stored}}}},
             c.folders ? sampleFolders : std::function<void(AppSettings&)>());
        processEventsUntil([&] { return categories()->count() == c.categoryChoices.size(); });
        // The wait above covers only the categories. This one gives a template listing time to
        // arrive, so that finding just the fixed entry below means something.
        settle();
        EXPECT_EQ(choices(categories()), c.categoryChoices);
        // The first character is the terminator only for an empty text. A stored but unlisted
        // category still shows the template row, while the category picker stands at -1, no
        // choice; without a stored one it stands at 0, "All categories".
        EXPECT_EQ(templateRowShown(), *c.stored != '\0');
        EXPECT_EQ(choices(templates()), QStringList{"None (use first)"});
        EXPECT_EQ(categories()->currentIndex(), *c.stored ? -1 : 0);
    }
}

}  // namespace mevo::kiosk_profile_panes_test
