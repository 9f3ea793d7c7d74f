/*
 * Drives the background removal pane through its own widgets and checks three places: what the
 * widgets show, what the model's draft holds and what the theme service has stored. A case usually
 * stores a theme, opens the pane, then clicks, types or picks, with dialog answers queued
 * beforehand. Pane work finishes asynchronously, so the helpers let it settle before the next
 * check. Edits stay in the draft until saved, whereas uploading or removing a background reaches
 * the store at once.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include "models/themebuilder/ThemeDrafts.h"
#include "ui/pane/PaneContext.h"
#include "ui/support/ScriptedDialogPresenter.h"
#include "ui/themebuilder/BackgroundRemovalView.h"
#include "ui/themebuilder/BackgroundTile.h"
#include "ui/themebuilder/BackgroundsSection.h"
#include "ui/themebuilder/ColorWell.h"
#include "ui/themebuilder/ThemeBuilderFixture.h"

namespace mevo {
namespace background_removal_test {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::processEventsUntil;

// Fixture for a pane working on real theme folders under a temporary home. Theme service, task
// runner and folder helpers come from the base; the pane, the scripted dialogs and the locale
// guard are added here. The pane is not built in the constructor, because cases store their themes
// first and then call open().
class BackgroundRemovalViewTest : public ::testing::Test, protected testing::ThemeBuilderFixture {
protected:
    // Prices read and show in the locale; the cases are written for a point.
    BackgroundRemovalViewTest() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // The default locale is shared by the whole process, so it is put back here. This also undoes
    // a change made inside a case, such as the switch to German.
    ~BackgroundRemovalViewTest() override { QLocale::setDefault(locale); }

    // A theme that already offers background removal. With the offer off, the backgrounds, tiers
    // and appearance cards are hidden, so cases about those cards start from this one.
    static Theme offered() {
        Theme theme = themebuilder::defaultTheme();
        theme.backgroundsEnabled = true;
        return theme;
    }
    void storeBeach(const Theme& theme) { service->createTheme("Beach", std::string("Beach"), theme); }
    // A picked image whose width tells it apart once it is renamed in the theme folder.
    fs::path picked(const std::string& name, int width) {
        // The height is fixed at 6; the width alone carries the identity.
        const auto file = home.path() / "picked" / name;
        testing::writePng(file, width, 6);
        return file;
    }
    // Builds a fresh pane on the same service and waits for its first load. What the pane should
    // find on loading has to be stored before this call.
    void open() {
        pane = std::make_unique<BackgroundRemovalView>(service, catalog, tasks, dialogs);
        pane->resize(900, 900);
        pane->show();
        settle();
    }
    // Waits until neither the model nor the backgrounds section has work left, then runs two more
    // rounds of events for updates queued by that work. The pane must exist. A timeout is recorded
    // as a fatal failure but returns only from this helper, so the calling case runs on.
    void settle() {
        auto* section = pane->findChild<BackgroundsSection*>();
        ASSERT_TRUE(processEventsUntil([&] { return !pane->model().isWorking() && !section->isUploading(); }));
        QCoreApplication::processEvents();
        // The files looked up for the tiles.
        QCoreApplication::processEvents();
    }
    // Looks a widget up by object name and records a failure with that name when it is missing,
    // which makes a renamed widget easy to spot.
    template <typename T>
    T* find(const char* name) {
        auto* found = pane->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Presses the button and waits for the result. It cannot be used while uploads are held back,
    // because settle() would wait for work that is not allowed to finish.
    void click(const char* name) {
        find<QAbstractButton>(name)->click();
        settle();
    }
    // Asks whether the widget would be visible if the pane were, so the answer depends on the
    // hiding done inside the pane and not on the state of the window on screen.
    bool shown(const char* name) { return find<QWidget>(name)->isVisibleTo(pane.get()); }
    const Theme& draft() { return pane->model().draft(); }
    bool unsaved() { return pane->model().hasUnsavedChanges(); }

    std::vector<BackgroundTile*> tiles() {
        std::vector<BackgroundTile*> out;
        for (auto* tile : pane->findChildren<BackgroundTile*>()) out.push_back(tile);
        // findChildren() returns widgets in object tree order, which need not match the layout, so
        // tiles are sorted from left to right.
        std::ranges::sort(out, {}, [](BackgroundTile* tile) { return tile->pos().x(); });
        return out;
    }
    BackgroundTile* tile(const std::string& file) {
        for (auto* found : tiles()) {
            if (found->fileName() == file) return found;
        }
        ADD_FAILURE() << "no tile " << file;
        return nullptr;
    }
    QStringList pickerRows(QComboBox* picker) {
        QStringList rows;
        for (int row = 0; row < picker->count(); ++row) rows << picker->itemText(row);
        return rows;
    }
    QComboBox* tierPicker(const std::string& file) { return tile(file)->findChild<QComboBox*>("tierPicker"); }
    // As staff choose a row: the picker shows it and reports the choice.
    void choose(QComboBox* picker, const QString& text) {
        // findText() gives -1 when no row has this exact text, so a price or label formatted
        // differently stops here.
        const int row = picker->findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        picker->setCurrentIndex(row);
        // setCurrentIndex() does not emit activated(), which Qt keeps for choices made by the
        // user, so it is sent by hand. It is sent even if the row was current already, which lets
        // a case choose "Free" on a picker that shows "Free".
        Q_EMIT picker->activated(row);
        settle();
    }
    bool crowned(const std::string& file) {
        return tile(file)->findChild<QLabel*>("premiumMark")->isVisibleTo(pane.get());
    }
    std::vector<QLineEdit*> visibleFields(const char* name) {
        std::vector<QLineEdit*> out;
        for (auto* field : pane->findChildren<QLineEdit*>(name)) {
            if (field->isVisibleTo(pane.get())) out.push_back(field);
        }
        // Positions are mapped to the pane because pos() is relative to a field's own parent and
        // would not compare across rows. After sorting, index 0 is the topmost row, so names and
        // prices at the same index belong to the same tier.
        std::ranges::sort(out, {}, [this](QLineEdit* field) { return field->mapTo(pane.get(), QPoint()).y(); });
        return out;
    }
    // Replaces the field's text and reports the end of editing directly, without moving the focus
    // away. With "5.00" in the field, typing "7.5" first leaves "7.5"; the commit then reformats
    // it to "7.50".
    void commitPrice(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        Q_EMIT field->editingFinished();
        settle();
    }
    QStringList alerts() {
        QStringList out;
        for (const auto& asked : dialogs.messages()) out << asked.title + ": " + asked.text;
        return out;
    }

    // Initialised before the constructor body runs, so it holds the default locale from before the
    // switch to US English.
    const QLocale locale;
    testing::ScriptedDialogPresenter dialogs;
    // Declared last, so it is destroyed before the dialogs it was given and before the services in
    // the base class.
    std::unique_ptr<BackgroundRemovalView> pane;
};

TEST_F(BackgroundRemovalViewTest, WithoutThemesOnlyTheHintShows) {
    open();
    auto* body = find<QStackedWidget>("backgroundRemovalBody");
    EXPECT_EQ(body->currentWidget()->objectName(), "noThemesText");
    EXPECT_EQ(find<QLabel>("noThemesText")->text(), QString::fromUtf8("No themes yet \u2014 create one in the Theme "
                                                                        "Builder first."));
    EXPECT_EQ(find<QComboBox>("themePicker")->count(), 0);
    EXPECT_FALSE(find<QPushButton>("saveButton")->isEnabled());
}

TEST_F(BackgroundRemovalViewTest, TheOfferShowsTheCardsAndIsStoredAsTrueOrNothing) {
    Theme stored = themebuilder::defaultTheme();
    stored.backgroundsEnabled = false;
    storeBeach(stored);
    // City is made the active theme, yet the pane selects Beach, the first row: being active adds
    // a suffix to the label but does not decide the selection.
    service->createTheme("City", std::string("City Lights"), themebuilder::defaultTheme());
    service->setActiveTheme(std::string("City"));
    open();
    EXPECT_EQ(pickerRows(find<QComboBox>("themePicker")), (QStringList{"Beach", "City Lights (active)"}));
    EXPECT_EQ(pane->model().selectedName(), "Beach");
    EXPECT_FALSE(find<QCheckBox>("offerToggle")->isChecked());
    EXPECT_TRUE(shown("offerCard"));
    for (const char* card : {"backgroundsCard", "tiersCard", "appearanceCard"}) EXPECT_FALSE(shown(card)) << card;
    EXPECT_FALSE(shown("saveToSwitchNote"));
    EXPECT_FALSE(find<QPushButton>("saveButton")->isEnabled());

    click("offerToggle");
    for (const char* card : {"backgroundsCard", "tiersCard", "appearanceCard"}) EXPECT_TRUE(shown(card)) << card;
    EXPECT_EQ(draft().backgroundsEnabled, true);
    EXPECT_FALSE(find<QComboBox>("themePicker")->isEnabled());
    EXPECT_TRUE(shown("saveToSwitchNote"));
    EXPECT_EQ(find<QLabel>("saveToSwitchNote")->text(), "Save to switch themes");
    EXPECT_TRUE(shown("noBackgroundsNotice"));

    // Switching off again clears the value instead of writing false. The stored theme says false,
    // so the draft counts as changed, and saving removes the key from the file.
    click("offerToggle");
    EXPECT_FALSE(shown("backgroundsCard"));
    EXPECT_FALSE(draft().backgroundsEnabled.has_value());
    EXPECT_TRUE(unsaved()) << "absent differs from the stored false";
    click("saveButton");
    EXPECT_FALSE(storedJson("Beach").contains("backgroundsEnabled"));
    EXPECT_TRUE(find<QComboBox>("themePicker")->isEnabled());
    EXPECT_TRUE(shown("savedBadge"));
    EXPECT_TRUE(alerts().empty());
}

TEST_F(BackgroundRemovalViewTest, ChosenFilesUploadInOrderAndRefusalsAreEachReported) {
    storeBeach(offered());
    open();
    // The widths 11, 12 and 13 record the order of choosing, and the upper-case extension must be
    // accepted like the lower-case one.
    dialogs.answerFiles({picked("one.png", 11), picked("two.png", 12), picked("three.PNG", 13)});
    click("addTile");
    const auto& panel = std::get<OpenFilesRequest>(dialogs.asked()[0].request);
    EXPECT_TRUE(panel.allowsMultiple);
    for (const char* pattern : {"*.png", "*.PNG", "*.jpg", "*.JPG", "*.jpeg", "*.JPEG"}) {
        EXPECT_TRUE(panel.nameFilters.join(' ').contains(pattern)) << pattern;
    }
    const auto names = stored("Beach").backgroundImages.value_or(Theme::Strings{});
    ASSERT_EQ(names.size(), 3u);
    std::vector<int> widths;
    // Stored names differ from the picked ones, so each file is recognised by its width. The
    // reader takes the size without loading the whole picture.
    for (const auto& name : names) widths.push_back(QImageReader(QString::fromStdString((folder("Beach") / name).string())).size().width());
    EXPECT_EQ(widths, (std::vector<int>{11, 12, 13}));
    EXPECT_EQ(tiles().size(), 3u);
    EXPECT_FALSE(shown("noBackgroundsNotice"));
    // An upload stores the new image list itself, so nothing is left to save even though the theme
    // has changed.
    EXPECT_FALSE(unsaved());
    EXPECT_TRUE(alerts().empty());

    // With an unsaved edit every one of them is refused and nothing is copied.
    click("hideTouchUpToggle");
    // Taken after the edit and before the upload, so a difference later could only come from
    // copied or rewritten files.
    const std::string before = folderState("Beach");
    dialogs.answerFiles({picked("a.png", 8), picked("b.png", 8), picked("c.png", 8)});
    // Each refused file opens its own message, so three answers are queued; the check for
    // unanswered ones at the end shows that all three were used.
    for (int alert = 0; alert < 3; ++alert) dialogs.answerButton("OK");
    click("addTile");
    settle();
    const QString refusal = "Theme error: Save or discard your edits before uploading a background.";
    EXPECT_EQ(alerts(), (QStringList{refusal, refusal, refusal}));
    EXPECT_EQ(folderState("Beach"), before);
    EXPECT_EQ(dialogs.unanswered(), 0u);
}

TEST_F(BackgroundRemovalViewTest, AnUnsupportedFileIsReportedAndTheRestStillUpload) {
    storeBeach(offered());
    open();
    // The refused file comes first in the choice, so the stored PNG proves that the batch goes on
    // after a failure.
    const fs::path gif = home.path() / "picked" / "party.gif";
    testing::writeBytes(gif, "GIF89a");
    dialogs.answerFiles({gif, picked("one.png", 9)});
    dialogs.answerButton("OK");
    click("addTile");
    settle();
    EXPECT_EQ(alerts(), QStringList{"Theme error: Failed to write theme data: Unsupported file type '.gif'. Allowed: "
                                    "png, jpg, jpeg."});
    EXPECT_EQ(stored("Beach").backgroundImages.value_or(Theme::Strings{}).size(), 1u);
}

TEST_F(BackgroundRemovalViewTest, ProgressNamesTheFileBeingUploaded) {
    storeBeach(offered());
    open();
    dialogs.answerFiles({picked("one.png", 9), picked("two.png", 9), picked("three.png", 9)});
    // Holding has to start before the click, or the first upload could finish before its progress
    // text is read. The button is pressed directly because the click() helper would wait for the
    // held work.
    held.hold();
    find<QAbstractButton>("addTile")->click();
    auto* text = find<QLabel>("uploadProgressText");
    EXPECT_TRUE(shown("uploadProgress"));
    EXPECT_EQ(text->text(), QString::fromUtf8("Uploading 1 of 3\u2026"));
    EXPECT_FALSE(find<QAbstractButton>("addTile")->isEnabled());
    // Release the first upload and what follows it until the second is the one held.
    ASSERT_TRUE(processEventsUntil([&] {
        if (text->text() == QString::fromUtf8("Uploading 2 of 3\u2026")) return true;
        if (held.heldCount() > 0) held.releaseFirst();
        return false;
    }));
    EXPECT_TRUE(shown("uploadProgress"));
    EXPECT_TRUE(shown("backgroundsBusyIndicator"));
    held.releaseAll();
    settle();
    EXPECT_FALSE(shown("uploadProgress"));
    EXPECT_EQ(stored("Beach").backgroundImages.value_or(Theme::Strings{}).size(), 3u);
}

TEST_F(BackgroundRemovalViewTest, TiersAreOfferedByPriceAndChoicesMigrateLegacyMarks) {
    Theme theme = offered();
    // The second tier has a price but no name. It is left out of the pickers, which offer just
    // "Free" and "Gold ($5.00)".
    theme.backgroundTiers = std::vector<ThemeBackgroundTier>{{"Gold", 5}, {"", 1}};
    theme.backgroundsPremium = Theme::Strings{"a.png"};
    storeBeach(theme);
    testing::writePng(folder("Beach") / "a.png", 20, 12);
    testing::writePng(folder("Beach") / "b.png", 20, 12);
    // The images were written straight into the folder instead of being uploaded, so the list
    // naming them has to be saved separately.
    Theme withFiles = stored("Beach");
    withFiles.backgroundImages = Theme::Strings{"a.png", "b.png"};
    service->saveTheme(withFiles, "Beach");
    open();

    EXPECT_FALSE(unsaved()) << "opening changes nothing";
    EXPECT_TRUE(shown("legacyPremiumNotice"));
    EXPECT_EQ(find<QLabel>("legacyPremiumNotice")->text(),
              QString::fromUtf8("This theme still uses the old single-price premium mark on some backgrounds \u2014 "
                                "assign them a tier to migrate."));
    // The crown for a.png comes from the old premium list, not from a tier, which is why its
    // picker still reads "Free".
    EXPECT_TRUE(crowned("a.png"));
    EXPECT_FALSE(crowned("b.png"));
    EXPECT_EQ(pickerRows(tierPicker("a.png")), (QStringList{"Free", "Gold ($5.00)"}));
    EXPECT_EQ(tierPicker("a.png")->currentText(), "Free");
    ASSERT_TRUE(processEventsUntil([&] { return tile("a.png")->showsImage(); }));

    choose(tierPicker("b.png"), "Gold ($5.00)");
    EXPECT_TRUE(crowned("b.png"));
    click("saveButton");
    EXPECT_EQ(storedJson("Beach")["backgroundTierAssignments"], (json{{"b.png", "Gold"}}));

    // The picker shows "Free" already, but choosing it counts as a decision: it takes a.png off
    // the old premium list, and the notice goes with the last such mark.
    choose(tierPicker("a.png"), "Free");
    EXPECT_FALSE(crowned("a.png"));
    EXPECT_FALSE(shown("legacyPremiumNotice"));
    choose(tierPicker("b.png"), "Free");
    EXPECT_FALSE(crowned("b.png"));
    click("saveButton");
    // Once the last assignment and the last old mark are gone, both keys are left out of the file
    // instead of being written empty.
    const json written = storedJson("Beach");
    EXPECT_FALSE(written.contains("backgroundTierAssignments"));
    EXPECT_FALSE(written.contains("backgroundsPremium"));
}

TEST_F(BackgroundRemovalViewTest, MissingAndUnsafeEntriesShowThePlaceholderAndCanBeRemoved) {
    Theme theme = offered();
    theme.backgroundImages = Theme::Strings{"gone.png", "../x.png"};
    theme.backgroundTierAssignments = Theme::StringMap{{"../x.png", "Gold"}};
    theme.backgroundTiers = std::vector<ThemeBackgroundTier>{{"Gold", 5}};
    storeBeach(theme);
    // Puts a readable image exactly where "../x.png" points, one level above the theme folder. The
    // placeholder therefore appears because the entry leads out of the folder, not because the
    // file is absent.
    const fs::path outside = folder("Beach").parent_path() / "x.png";
    testing::writePng(outside, 10, 10);
    const auto outsideBytes = readFile(outside);
    open();
    ASSERT_EQ(tiles().size(), 2u);
    EXPECT_FALSE(tile("gone.png")->showsImage());
    EXPECT_FALSE(tile("../x.png")->showsImage());
    EXPECT_TRUE(pane->findChild<BackgroundsSection*>()->backgroundFiles().empty());
    EXPECT_TRUE(crowned("../x.png"));

    // Removal is stored without pressing save. It drops the list entry and its tier assignment,
    // while the file outside the folder keeps its bytes.
    tile("../x.png")->findChild<QToolButton*>("removeBackgroundButton")->click();
    settle();
    EXPECT_TRUE(alerts().empty());
    const Theme after = stored("Beach");
    EXPECT_EQ(after.backgroundImages, (Theme::Strings{"gone.png"}));
    EXPECT_FALSE(after.backgroundTierAssignments);
    EXPECT_EQ(readFile(outside), outsideBytes);

    tile("gone.png")->findChild<QToolButton*>("removeBackgroundButton")->click();
    settle();
    // Both an absent list and an empty one are accepted after the last entry is removed.
    EXPECT_FALSE(stored("Beach").backgroundImages.has_value() && !stored("Beach").backgroundImages->empty());
    EXPECT_TRUE(tiles().empty());
    EXPECT_TRUE(shown("noBackgroundsNotice"));
    EXPECT_TRUE(alerts().empty());
}

TEST_F(BackgroundRemovalViewTest, PricesAreCommittedOnlyWhenTheyReadAsAFeeInTheLocale) {
    storeBeach(offered());
    open();
    click("addTierButton");
    auto names = visibleFields("tierNameField");
    auto prices = visibleFields("tierPriceField");
    ASSERT_EQ(prices.size(), 1u);
    EXPECT_EQ(names[0]->text(), "");
    EXPECT_EQ(prices[0]->text(), "5.00");

    const struct {
        const char* typed;
        const char* shown;
        // The rows run in order and build on each other. "7.5" is stored, then "abc" and "-3" are
        // turned down and the field returns to "7.50", and "0" is taken as a valid price.
        double stored;
    } cases[] = {{"7.5", "7.50", 7.5}, {"abc", "7.50", 7.5}, {"-3", "7.50", 7.5}, {"0", "0.00", 0}};
    for (const auto& row : cases) {
        commitPrice(prices[0], row.typed);
        EXPECT_EQ(prices[0]->text(), row.shown) << row.typed;
        EXPECT_EQ((*draft().backgroundTiers)[0].price, row.stored) << row.typed;
    }

    // The locale changes while the pane is open, so it must be consulted at each commit. The price
    // was 0 before, so 7.5 can only come from reading "7,5" with a decimal comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    commitPrice(prices[0], "7,5");
    EXPECT_EQ((*draft().backgroundTiers)[0].price, 7.5);
    EXPECT_EQ(prices[0]->text(), "7,50");
}

TEST_F(BackgroundRemovalViewTest, ReturnCommitsThePriceBeingTypedAndSaves) {
    storeBeach(offered());
    open();
    click("addTierButton");
    QLineEdit* name = visibleFields("tierNameField")[0];
    name->setFocus();
    QTest::keyClicks(name, "Gold");
    // If a keystroke rebuilt the row, the field would lose the focus and the pointer held here
    // would no longer be the one on screen.
    EXPECT_EQ(pane->focusWidget(), name) << "rows change in place while typed in";
    QLineEdit* price = visibleFields("tierPriceField")[0];
    price->setFocus();
    price->selectAll();
    QTest::keyClicks(price, "12");
    // No editingFinished is sent by hand here: the key press alone has to commit "12" first and
    // save afterwards, or the file would keep the starting price of 5.
    QTest::keyClick(price, Qt::Key_Return);
    settle();
    EXPECT_FALSE(unsaved());
    const json tiers = storedJson("Beach")["backgroundTiers"];
    ASSERT_EQ(tiers.size(), 1u);
    EXPECT_EQ(tiers[0]["name"], "Gold");
    EXPECT_EQ(tiers[0]["price"], 12.0);
}

TEST_F(BackgroundRemovalViewTest, TypingOverATwinNameLeavesTheOtherTiersBackgroundsAlone) {
    Theme theme = offered();
    theme.backgroundImages = Theme::Strings{"a.png"};
    theme.backgroundTiers = std::vector<ThemeBackgroundTier>{{"Gold", 5}};
    theme.backgroundTierAssignments = Theme::StringMap{{"a.png", "Gold"}};
    storeBeach(theme);
    open();
    click("addTierButton");
    QLineEdit* second = visibleFields("tierNameField")[1];
    // After four keys the new tier is called "Gold", just like the first. If assignments were
    // renamed by name alone, the following keys would carry a.png over to "Gold Plus".
    QTest::keyClicks(second, "Gold Plus");
    EXPECT_EQ(draft().backgroundTierAssignments, (Theme::StringMap{{"a.png", "Gold"}}));

    // Cleared and retyped, the first row takes its backgrounds along.
    QLineEdit* first = visibleFields("tierNameField")[0];
    // While the name is empty the assignment keeps "Gold", so the link to the row survives. Typing
    // "Royal" then moves it along, and the picker shows the new name with the unchanged price of
    // 5.
    first->selectAll();
    QTest::keyClick(first, Qt::Key_Backspace);
    EXPECT_EQ(draft().backgroundTierAssignments, (Theme::StringMap{{"a.png", "Gold"}}));
    QTest::keyClicks(first, "Royal");
    EXPECT_EQ(draft().backgroundTierAssignments, (Theme::StringMap{{"a.png", "Royal"}}));
    EXPECT_EQ(tierPicker("a.png")->currentText(), "Royal ($5.00)");

    auto deletes = pane->findChildren<QToolButton*>("deleteTierButton");
    // Deleting the tier also drops the assignments that name it; a.png was the last one, so the
    // whole field becomes absent.
    deletes[0]->click();
    settle();
    EXPECT_EQ(visibleFields("tierNameField").size(), 1u);
    EXPECT_EQ(visibleFields("tierNameField")[0]->text(), "Gold Plus");
    EXPECT_FALSE(draft().backgroundTierAssignments);
}

TEST_F(BackgroundRemovalViewTest, APriceTypedBelowADeletedTierStaysWithItsOwnTier) {
    Theme theme = offered();
    theme.backgroundTiers = std::vector<ThemeBackgroundTier>{{"Gold", 5}, {"Platinum", 10}, {"Royal", 15}};
    storeBeach(theme);
    open();
    // Platinum is row 1 now and moves to row 0 when Gold is deleted. A pending price written back
    // by its old row number would land on Royal, giving 10 and 12 instead of 12 and 15.
    QLineEdit* platinum = visibleFields("tierPriceField")[1];
    platinum->setFocus();
    platinum->selectAll();
    QTest::keyClicks(platinum, "12");  // typed, not committed
    pane->findChildren<QToolButton*>("deleteTierButton")[0]->click();
    settle();
    pane->setFocus();  // leaving the field commits whatever it still holds
    settle();
    const auto& tiers = *draft().backgroundTiers;
    ASSERT_EQ(tiers.size(), 2u);
    EXPECT_EQ(tiers[0].name, "Platinum");
    EXPECT_EQ(tiers[0].price, 12.0);
    EXPECT_EQ(tiers[1].name, "Royal");
    EXPECT_EQ(tiers[1].price, 15.0);
}

TEST_F(BackgroundRemovalViewTest, TheStageColourIsWrittenAsPickedAndCancelPutsItBack) {
    Theme theme = offered();
    // The well displays this stored text unchanged but paints black for it, and the colour dialog
    // starts from black too. The text must survive as it is until a colour is really chosen.
    theme.bgScreenColor = "red";
    storeBeach(theme);
    open();
    auto* well = find<ColorWell>("stageColorWell");
    EXPECT_TRUE(find<QCheckBox>("stageColorToggle")->isChecked());
    EXPECT_EQ(well->findChild<QLabel*>("colorText")->text(), "red");
    EXPECT_EQ(well->grab().toImage().pixelColor(22, 12), QColor(Qt::black));

    // Opening writes nothing; two live picks, then Cancel.
    bool untouched = false;
    // Queues a cancelled dialog that reports two live colours first. The callback records whether
    // the draft is still "red" and unchanged while the dialog is open.
    dialogs.whileOpen([&] { untouched = draft().bgScreenColor == "red" && !unsaved(); })
        .answerColor(std::nullopt, {QColor(255, 0, 0), QColor::fromRgbF(0.5, 0.5, 0.5)});
    bool sawGrey = false;
    // Live colours reach the draft but are gone after Cancel, so the grey has to be caught as it
    // passes. Half of 255 is 127.5, rounded to 128, which is 80 in hex and gives "#808080".
    QObject::connect(&pane->model(), &ThemeBuilderViewModel::draftChanged, well,
            [&] { sawGrey = sawGrey || draft().bgScreenColor == "#808080"; });
    well->findChild<QToolButton*>("colorSwatch")->click();
    settle();
    EXPECT_TRUE(untouched);
    EXPECT_TRUE(sawGrey);
    EXPECT_EQ(draft().bgScreenColor, "red");
    const auto& asked = std::get<ColorRequest>(dialogs.asked()[0].request);
    EXPECT_EQ(asked.initial, QColor(Qt::black));

    dialogs.answerColor(QColor::fromRgbF(0.5, 0.5, 0.5));
    well->findChild<QToolButton*>("colorSwatch")->click();
    EXPECT_EQ(draft().bgScreenColor, "#808080");
    EXPECT_EQ(well->findChild<QLabel*>("colorText")->text(), "#808080");

    click("stageColorToggle");
    EXPECT_FALSE(draft().bgScreenColor);
    EXPECT_FALSE(well->isVisibleTo(pane.get()));
    // Switching back on starts from black; the grey picked before is not remembered.
    click("stageColorToggle");
    EXPECT_EQ(draft().bgScreenColor, "#000000");
}

TEST_F(BackgroundRemovalViewTest, TheSwitchesStoreTrueOrNothingAndLeaveTheMaskAlone) {
    Theme theme = offered();
    // These three values have no switch among those clicked here. They are set so that the two
    // saves can be shown to carry them through unchanged.
    theme.bgMaskFeather = 2.5;
    theme.backgroundUnlockLabel = "Unlock";
    theme.backgroundUnlockPrice = 3;
    storeBeach(theme);
    open();
    const char* toggles[] = {"hideAdjustToolsToggle", "hideTouchUpToggle", "subjectZoomOnlyToggle",
                             "requireCoverCanvasToggle"};
    const char* keys[] = {"backgroundHideAdjustTools", "backgroundHideTouchUp", "backgroundSubjectZoomOnly",
                          "backgroundRequireCoverCanvas"};
    for (const char* toggle : toggles) click(toggle);
    click("saveButton");
    json written = storedJson("Beach");
    for (const char* key : keys) EXPECT_EQ(written[key], true) << key;
    for (const char* toggle : toggles) EXPECT_TRUE(find<QCheckBox>(toggle)->isChecked()) << toggle;

    // Two switches go off and two stay on, so one save shows both outcomes: the cleared keys
    // vanish from the file and the others remain true.
    click("hideTouchUpToggle");
    click("requireCoverCanvasToggle");
    click("saveButton");
    written = storedJson("Beach");
    EXPECT_EQ(written["backgroundHideAdjustTools"], true);
    EXPECT_FALSE(written.contains("backgroundHideTouchUp"));
    EXPECT_EQ(written["backgroundSubjectZoomOnly"], true);
    EXPECT_FALSE(written.contains("backgroundRequireCoverCanvas"));
    EXPECT_EQ(written["bgMaskFeather"], 2.5);
    EXPECT_EQ(written["backgroundUnlockLabel"], "Unlock");
    EXPECT_EQ(written["backgroundUnlockPrice"], 3.0);
}

TEST_F(BackgroundRemovalViewTest, LeavingDropsUnsavedEditsAndReturningStartsFromTheStore) {
    storeBeach(offered());
    service->createTheme("City", std::string("City"), themebuilder::defaultTheme());
    open();
    choose(find<QComboBox>("themePicker"), "City");
    EXPECT_EQ(pane->model().selectedName(), "City");
    click("offerToggle");
    EXPECT_TRUE(unsaved());
    // Destroys the old pane first. open() builds the new one before assigning it, so without this
    // line both would exist for a moment.
    pane.reset();
    open();
    EXPECT_EQ(pane->model().selectedName(), "Beach");
    EXPECT_FALSE(unsaved());
    // Checks that the value is absent, not merely false: the edit dropped with the first pane did
    // not reach City's file.
    EXPECT_FALSE(service->loadTheme("City").backgroundsEnabled);
}

// Stands apart from the fixture because it needs no themes. The application object is created
// first, since widgets require one, and it outlives the pane. An empty context has no theme
// service, so the factory returns a plain label instead of the view.
TEST(BackgroundRemovalPaneRowTest, WithoutAThemeServiceThePaneSaysSo) {
    testing::TestApplication app;
    const auto pane = makeBackgroundRemovalPane(PaneContext{});
    auto* label = qobject_cast<QLabel*>(pane.get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Theme service unavailable");
}

}  // namespace background_removal_test
}  // namespace mevo
