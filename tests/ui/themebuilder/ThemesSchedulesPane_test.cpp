/*
 * Runs the whole themes pane against a real service and index, with file choosers and alerts
 * answered by a scripted presenter. A test stores themes, opens the pane, queues the answers a
 * dialog will need, and then clicks, types or triggers actions. Results are read from three
 * places: the widgets, the pane's model, and the index and folders on disk. Work runs
 * asynchronously, so the helpers wait for the model to be idle before anything is checked.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include "models/themebuilder/ThemeDrafts.h"
#include "models/themebuilder/ThemePresets.h"
#include "platform/ZipArchive.h"
#include "support/CraftedZip.h"
#include "ui/common/ContentUnavailable.h"
#include "ui/PaneFactories.h"
#include "ui/support/AccessibilityWalk.h"
#include "ui/support/ScriptedDialogPresenter.h"
#include "ui/themebuilder/ThemeBuilderFixture.h"
#include "ui/themebuilder/ThemeList.h"
#include "ui/themebuilder/ThemesSchedulesPane.h"

namespace mevo {
namespace schedules_pane_test {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::processEventsUntil;

class ThemesSchedulesPaneTest : public ::testing::Test, protected testing::ThemeBuilderFixture {
protected:
    void store(const std::string& name, const std::string& displayName) {
        service->createTheme(name, std::optional<std::string>(displayName), themebuilder::defaultTheme());
    }
    // Themes stored before this call are in the first load, and the first of them ends up
    // selected.
    void open() {
        pane = std::make_unique<ThemesSchedulesPane>(service, catalog, tasks, dialogs);
        pane->resize(900, 700);
        pane->show();
        settle();
    }
    void settle() {
        ASSERT_TRUE(processEventsUntil([&] { return !pane->model().isWorking(); }));
        // Queued alerts and the rows a layout shows later.
        QCoreApplication::processEvents();
    }

    // Also finds hidden widgets, so a result says nothing about visibility; shown() and
    // isVisibleTo() answer that.
    template <typename T>
    T* find(const char* name) {
        return pane->findChild<T*>(name);
    }
    // Fires the action directly, without opening the menu it belongs to.
    void trigger(const char* action) {
        auto* found = find<QAction>(action);
        ASSERT_NE(found, nullptr) << action;
        found->trigger();
        settle();
    }
    // Looked up by the common base class, so push buttons and tool buttons both work. click() does
    // nothing on a disabled button, which then shows up in the checks that follow.
    void press(const char* button) {
        auto* found = find<QAbstractButton>(button);
        ASSERT_NE(found, nullptr) << button;
        found->click();
        settle();
    }
    QListView* list() { return find<QListView>("themeList"); }
    // Each row as "display name|folder name|active|default".
    QStringList rows() {
        // Flags that are off leave their field empty but keep the bars: a plain theme reads
        // "Spring|Spring||", and an active default one "Spring|Spring|active|default".
        QStringList out;
        auto* model = list()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            out << QStringList{index.data().toString(), index.data(ThemeListModel::FolderNameRole).toString(),
                               index.data(ThemeListModel::ActiveRole).toBool() ? "active" : "",
                               index.data(ThemeListModel::DefaultRole).toBool() ? "default" : ""}
                       .join('|');
        }
        return out;
    }
    // Matches the folder name, which stays the same when a test changes the display name.
    void clickRow(const std::string& name) {
        auto* model = list()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (index.data(ThemeListModel::FolderNameRole).toString().toStdString() != name) continue;
            // Item views take mouse events on their viewport, and visualRect() is in viewport
            // coordinates.
            QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualRect(index).center());
            settle();
            return;
        }
        ADD_FAILURE() << "no row " << name;
    }
    // Sends key events instead of calling setText(), so the field reports a user's edit. Selecting
    // everything first makes the new text replace the old.
    void typeName(const QString& text) {
        auto* field = find<QLineEdit>("displayNameField");
        field->selectAll();
        if (text.isEmpty()) {
            // Typing an empty string would send no key at all, so the selection is deleted
            // instead.
            QTest::keyClick(field, Qt::Key_Backspace);
        } else {
            QTest::keyClicks(field, text);
        }
    }
    bool saveNameShown() { return find<QPushButton>("saveNameButton")->isVisibleTo(pane.get()); }
    // Asks whether the widget would show if the pane did, so the result doesn't depend on the
    // pane's own window being visible.
    bool shown(const char* name) { return find<QWidget>(name)->isVisibleTo(pane.get()); }

    // Declared before the pane that is given it: members are destroyed in reverse order, so the
    // presenter outlives the pane.
    testing::ScriptedDialogPresenter dialogs;
    std::unique_ptr<ThemesSchedulesPane> pane;
};

TEST_F(ThemesSchedulesPaneTest, TheEmptyListsNewThemeButtonMakesTheFirstTheme) {
    open();
    QTest::mouseClick(find<QPushButton>("emptyNewThemeButton"), Qt::LeftButton);
    // Waits for the row and for the list to be shown, as the swap from the empty state may come
    // after the row.
    ASSERT_TRUE(processEventsUntil([&] { return list()->model()->rowCount() == 1 && list()->isVisibleTo(pane.get()); }));
    EXPECT_FALSE(shown("themeListEmptyState"));
}

TEST_F(ThemesSchedulesPaneTest, AnEmptyIndexShowsThePlaceholdersAndOnlyNewAndImport) {
    open();
    EXPECT_EQ(find<QLabel>("themeListEmpty")->text(), "No themes yet.");
    EXPECT_TRUE(shown("emptyNewThemeButton"));
    EXPECT_TRUE(shown("themeListEmpty"));
    EXPECT_FALSE(list()->isVisibleTo(pane.get()));
    EXPECT_EQ(find<QStackedWidget>("themeDetail")->currentWidget()->objectName(), "themePlaceholder");
    EXPECT_EQ(find<QLabel>("contentUnavailableTitle")->text(), "Select a theme");
    // These three act on a selected theme, and nothing is selected in an empty index.
    for (const char* name : {"duplicateThemeButton", "deleteThemeButton", "exportThemeButton"}) {
        EXPECT_FALSE(find<QToolButton>(name)->isEnabled()) << name;
    }
    EXPECT_TRUE(find<QToolButton>("newThemeButton")->isEnabled());
    EXPECT_TRUE(find<QToolButton>("importThemeButton")->isEnabled());
    EXPECT_FALSE(shown("themesBusyIndicator"));
}

TEST_F(ThemesSchedulesPaneTest, PresetsAndBlankThemesTakeFreeFolderNames) {
    store("Generic", "Generic");
    open();
    trigger("preset-generic");
    EXPECT_EQ(pane->model().selectedName(), "Generic-2");
    // Index 0 is the theme stored at the start, so the preset's entry is at 1. Only the folder
    // name gets the "-2"; the display name stays the preset's own.
    const json entry = indexJson()["themes"][1];
    EXPECT_EQ(entry["name"], "Generic-2");
    EXPECT_EQ(entry["displayName"], "Generic Neutral");
    const json written = storedJson("Generic-2");
    EXPECT_EQ(written, ThemePreset::builtIn()[3].theme.toJson());
    EXPECT_EQ(written["primary"], "#2D3748");
    EXPECT_EQ(written["welcomeSubtitle"], "Tap anywhere to start");
    // An exact count, so a key written beyond the preset's own fails here.
    EXPECT_EQ(written.size(), 8u);

    // The first blank theme takes "NewTheme" and the second finds it in use and becomes
    // "NewTheme-2". With the stored theme and the preset that makes 4 rows.
    trigger("blankThemeAction");
    trigger("blankThemeAction");
    EXPECT_TRUE(fs::exists(folder("NewTheme") / "theme.json"));
    EXPECT_EQ(pane->model().selectedName(), "NewTheme-2");
    EXPECT_EQ(rows().size(), 4);
    EXPECT_FALSE(pane->model().errorMessage());
}

TEST_F(ThemesSchedulesPaneTest, SaveNameShowsWhileTheFieldDiffersAndStoresItAsTyped) {
    store("Spring", "Spring");
    open();
    EXPECT_EQ(rows(), QStringList{"Spring|Spring||"});
    EXPECT_FALSE(saveNameShown());
    typeName("Spring Sale");
    EXPECT_TRUE(saveNameShown());
    // Typing the saved name back hides the button again: it follows the difference between field
    // and saved name, not whether the field was touched.
    typeName("Spring");
    EXPECT_FALSE(saveNameShown());
    typeName("");
    EXPECT_TRUE(saveNameShown());

    press("saveNameButton");
    // The empty name is stored as it is; the folder name stands in for it only when the row is
    // shown.
    EXPECT_EQ(indexJson()["themes"][0]["displayName"], "");
    EXPECT_FALSE(saveNameShown());
    EXPECT_EQ(rows(), QStringList{"Spring|Spring||"});  // an empty name goes by the folder's

    typeName("Spring Sale");
    press("saveNameButton");
    EXPECT_EQ(rows(), QStringList{"Spring Sale|Spring||"});
    // Renaming changes the display name alone, and the folder keeps its name.
    EXPECT_EQ(find<QLabel>("folderNameLabel")->text(), "Spring");
}

// A screen reader sets the field's text through its accessible text interface: no key is
// typed, and the name is still an edit to save.
TEST_F(ThemesSchedulesPaneTest, ANameSetThroughTheAccessibleTextInterfaceEnablesSaveName) {
    store("Spring", "Spring");
    open();
    auto* face = QAccessible::queryAccessibleInterface(find<QLineEdit>("displayNameField"));
    ASSERT_NE(face, nullptr);
    face->setText(QAccessible::Value, "Spring Sale");
    EXPECT_TRUE(saveNameShown());
    ASSERT_TRUE(testing::doAccessibleAction(*find<QPushButton>("saveNameButton"),
                                            QAccessibleActionInterface::pressAction()));
    // Unlike press(), the accessible action doesn't wait, so the save is awaited through the
    // button disappearing.
    ASSERT_TRUE(processEventsUntil([&] { return !saveNameShown(); }));
    settle();
    EXPECT_EQ(rows(), QStringList{"Spring Sale|Spring||"});
}

// The New-theme menu as a screen reader reaches it: the button's press opens the menu, whose
// items are named and pressed like any other.
TEST_F(ThemesSchedulesPaneTest, TheNewThemeMenuIsReachedAndUsedThroughAccessibleActions) {
    open();
    auto* menu = find<QMenu>("newThemeMenu");
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(testing::doAccessibleAction(*find<QToolButton>("newThemeButton"),
                                            QAccessibleActionInterface::pressAction()));
    // The menu may open only after the action has returned, so its items are looked up once it's
    // visible.
    ASSERT_TRUE(processEventsUntil([&] { return menu->isVisible(); }));
    auto* menuFace = QAccessible::queryAccessibleInterface(menu);
    ASSERT_NE(menuFace, nullptr);
    // Takes the names from the preset list itself, so a preset added there must also appear in the
    // menu.
    for (const auto& preset : ThemePreset::builtIn()) {
        EXPECT_NE(testing::accessibleDescendant(*menuFace, QString::fromStdString(preset.displayName)), nullptr)
            << preset.displayName;
    }
    auto* blank = testing::accessibleDescendant(*menuFace, "Blank theme");
    ASSERT_NE(blank, nullptr);
    ASSERT_TRUE(testing::doAccessibleAction(*blank, QAccessibleActionInterface::pressAction()));
    settle();
    // Ends the popup whether or not pressing the item has closed it already.
    menu->close();
    EXPECT_TRUE(fs::exists(folder("NewTheme") / "theme.json"));
    EXPECT_EQ(pane->model().selectedName(), "NewTheme");
}

TEST_F(ThemesSchedulesPaneTest, PickingAnotherThemeWithAnUnsavedNameAsksFirst) {
    store("Alpha", "Alpha");
    store("Beta", "Beta");
    open();
    clickRow("Alpha");  // the selected row: nothing
    EXPECT_TRUE(dialogs.asked().empty());

    typeName("Alpha Two");
    // The answer has to be queued before the click that raises the question.
    dialogs.answerButton("Cancel");
    clickRow("Beta");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const MessageRequest asked = dialogs.messages()[0];
    EXPECT_EQ(asked.title, "Discard unsaved display name?");
    EXPECT_EQ(asked.text, "The display name change for \"Alpha\" hasn't been saved.");
    // Cancel must undo the click completely: the model stays on Alpha, the typed text is kept, and
    // the list's current row, which a mouse click moves, is back at 0.
    EXPECT_EQ(pane->model().selectedName(), "Alpha");
    EXPECT_EQ(find<QLineEdit>("displayNameField")->text(), "Alpha Two");
    EXPECT_EQ(list()->currentIndex().row(), 0);

    dialogs.answerButton("Discard");
    clickRow("Beta");
    EXPECT_EQ(pane->model().selectedName(), "Beta");
    EXPECT_EQ(find<QLineEdit>("displayNameField")->text(), "Beta");
    // Discarding drops the typed name, so the index still has the old one.
    EXPECT_EQ(indexJson()["themes"][0]["displayName"], "Alpha");
    EXPECT_EQ(list()->currentIndex().row(), 1);

    clickRow("Alpha");  // nothing pending: no question
    EXPECT_EQ(pane->model().selectedName(), "Alpha");
    // The count runs over the whole test: one Cancel and one Discard, and the last click added
    // none.
    EXPECT_EQ(dialogs.messages().size(), 2u);
}

TEST_F(ThemesSchedulesPaneTest, DeleteQuotesTheSavedNameAndRemovesTheThemeWhole) {
    store("Spring", "Spring Look");
    // Gives the delete something to clear from the schedule. Both dates are left at their default
    // value, as only the entry's presence matters.
    service->addScheduleEntry({"05000000-0000-4000-8000-000000000001", "Spring", {}, {}, true});
    open();
    // The theme now has three different names: folder "Spring", saved "Spring Look" and typed
    // "Edited". The question must quote the saved one.
    typeName("Edited");
    dialogs.answerButton("Cancel");
    press("deleteThemeButton");
    // Exactly one message: the pending name doesn't raise a discard question before the delete
    // question.
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, "Delete theme?");
    EXPECT_EQ(dialogs.messages()[0].text,
              "\"Spring Look\" and all its files in the Kiosk folder will be permanently removed. This cannot be "
              "undone.");
    // Cancel leaves the folder in place, so its absence further down is due to the confirmed
    // delete.
    EXPECT_TRUE(fs::exists(folder("Spring")));

    dialogs.answerButton("Delete");
    press("deleteThemeButton");
    EXPECT_FALSE(fs::exists(folder("Spring")));
    EXPECT_TRUE(indexJson()["themes"].empty());
    EXPECT_TRUE(indexJson()["schedule"].empty());
    EXPECT_FALSE(pane->model().selectedName());
    EXPECT_EQ(find<QStackedWidget>("themeDetail")->currentWidget()->objectName(), "themePlaceholder");
}

TEST_F(ThemesSchedulesPaneTest, AnExportedBundleImportsBackWithItsSchedule) {
    store("Winter", "Winter Fair");
    service->addScheduleEntry({"0A000000-0000-4000-8000-000000000002", "Winter", {}, {}, true});
    open();
    // No path stands for a cancelled chooser. It still counts as asked, so the real export is
    // request 1 and the import request 2.
    dialogs.answerPath(std::nullopt);
    press("exportThemeButton");  // cancelled: nothing
    const fs::path bundle = home.path() / "out" / "Winter.zemakiosktheme";
    fs::create_directories(bundle.parent_path());
    dialogs.answerPath(bundle);
    press("exportThemeButton");
    const auto& asked = std::get<SaveFileRequest>(dialogs.asked()[1].request);
    EXPECT_EQ(asked.title, "Export Theme");
    EXPECT_EQ(asked.proposedName, "Winter.zemakiosktheme");
    const fs::path unpacked = home.path() / "unpacked";
    fs::create_directories(unpacked);
    // extract() returns an error if there is one, so an empty result means success.
    ASSERT_EQ(zip::extract(bundle, unpacked), std::nullopt);
    EXPECT_TRUE(fs::exists(unpacked / "Winter" / "bundle.json"));

    dialogs.answerFiles({bundle});
    trigger("importBundleAction");
    const auto& panel = std::get<OpenFilesRequest>(dialogs.asked()[2].request);
    EXPECT_EQ(panel.title, "Import Theme Bundle");
    EXPECT_EQ(panel.nameFilters, QStringList{"Theme bundle (*.zemakiosktheme *.zip)"});
    EXPECT_FALSE(panel.allowsMultiple);
    // The original Winter is still there, so the import gets its own folder name instead of
    // replacing it.
    EXPECT_EQ(pane->model().selectedName(), "Winter-Imported");
    // The entry is checked under the new name in the service and then in the model, which shows
    // the selected theme's entries.
    EXPECT_EQ(service->scheduleEntries("Winter-Imported").size(), 1u);
    EXPECT_EQ(pane->model().scheduleEntries().size(), 1u);
    EXPECT_FALSE(pane->model().errorMessage());
}

TEST_F(ThemesSchedulesPaneTest, ACraftedBundleIsReportedAndWritesNothingOutside) {
    open();
    const fs::path crafted = home.path() / "in" / "evil.zip";
    fs::create_directories(crafted.parent_path());
    // The first two entries are an ordinary theme folder. The third has a path that climbs one
    // level above the folder being extracted into, and the import has to fail as a whole because
    // of it.
    testing::writeCraftedZip(crafted, {{"Evil/bundle.json", AE_IFREG, "{}", ""},
                                       {"Evil/theme.json", AE_IFREG, "{}", ""},
                                       {"../evil", AE_IFREG, "x", ""}});
    dialogs.answerFiles({crafted});
    dialogs.answerButton("OK");
    trigger("importBundleAction");
    // The alert is queued, so a second wait gives it time to be shown and answered.
    settle();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, "Theme error");
    // Only the fixed start is compared; the detail in brackets is left open.
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith("Failed to read theme data: Bundle import failed ("))
        << dialogs.messages()[0].text.toStdString();
    EXPECT_FALSE(pane->model().errorMessage());  // closing the alert cleared it
    // Looks for the stray file beside the archive and in the system's temporary folder, and then
    // makes sure no theme was registered.
    EXPECT_FALSE(fs::exists(home.path() / "in" / "evil"));
    EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "evil"));
    EXPECT_TRUE(indexJson()["themes"].empty());
}

TEST_F(ThemesSchedulesPaneTest, AnArtworkFolderIsReportedOnceAndTheBusyIndicatorShowsMeanwhile) {
    open();
    const fs::path artwork = home.path() / "Harvest";
    testing::writePng(artwork / "Kiosk_HomeScreen_FullBackground.png", 8, 6);
    dialogs.answerPath(artwork);
    dialogs.answerButton("OK");
    held.hold();
    // Triggered directly because trigger() would wait for the import, which is being held. That
    // leaves time to look at the busy state.
    find<QAction>("importArtworkAction")->trigger();
    EXPECT_TRUE(shown("themesBusyIndicator"));
    EXPECT_TRUE(find<QToolButton>("newThemeButton")->isEnabled());
    const auto& chooser = std::get<FolderChooser>(dialogs.asked()[0].request);
    EXPECT_EQ(chooser.title, "Import Screen Artwork Folder");
    EXPECT_EQ(chooser.message, "Choose a folder of kiosk screen images. The folder name becomes the theme name.");
    held.releaseAll();
    settle();
    EXPECT_FALSE(shown("themesBusyIndicator"));
    EXPECT_EQ(pane->model().selectedName(), "Harvest");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, "Screen artwork imported");
    // The summary is cleared once its alert has been shown. If it stayed, hiding and showing the
    // pane below could raise the alert again and make the count 2.
    EXPECT_FALSE(pane->model().artworkImportSummary());
    pane->hide();
    pane->show();
    settle();
    EXPECT_EQ(dialogs.messages().size(), 1u);
}

TEST_F(ThemesSchedulesPaneTest, ActiveAndDefaultFollowTheIndex) {
    store("Spring", "Spring");
    store("Summer", "Summer");
    open();
    EXPECT_TRUE(shown("setActiveButton"));
    EXPECT_FALSE(shown("activeText"));
    // Acts on Spring, which is selected on opening as the first stored theme.
    press("setActiveButton");
    EXPECT_EQ(indexJson()["activeTheme"], "Spring");
    EXPECT_TRUE(shown("activeText"));
    EXPECT_FALSE(shown("setActiveButton"));

    press("setDefaultButton");
    EXPECT_EQ(indexJson()["fallbackTheme"], "Spring");
    EXPECT_TRUE(shown("removeDefaultButton"));
    EXPECT_EQ(rows(), (QStringList{"Spring|Spring|active|default", "Summer|Summer||"}));

    // Active and default are set for Spring only, so Summer offers both buttons again.
    clickRow("Summer");
    EXPECT_TRUE(shown("setActiveButton"));
    EXPECT_TRUE(shown("setDefaultButton"));
    clickRow("Spring");
    press("removeDefaultButton");
    // A missing key and a null value both count as having no default.
    EXPECT_FALSE(indexJson().contains("fallbackTheme") && !indexJson()["fallbackTheme"].is_null());
    // Removing the default leaves the active mark alone, as the two are stored under separate
    // keys.
    EXPECT_EQ(rows(), (QStringList{"Spring|Spring|active|", "Summer|Summer||"}));
    EXPECT_TRUE(shown("setDefaultButton"));
}

// A plain test without the fixture, so it makes its own application object, which has to exist
// before any widget. The empty context has no theme service, and the factory answers with a
// placeholder instead of the pane.
TEST(ThemesSchedulesPaneRowTest, WithoutAThemeServiceTheSectionAsksForTheKioskFolder) {
    testing::TestApplication app;
    const auto pane = paneFactory(SidebarSection::themesSchedules)(PaneContext{});
    ASSERT_NE(dynamic_cast<ContentUnavailable*>(pane.get()), nullptr);
    EXPECT_EQ(pane->findChild<QLabel*>("contentUnavailableDescription")->text(),
              QString::fromUtf8("Grant access to the Kiosk folder in Settings \u2192 General to manage themes."));
}

}  // namespace schedules_pane_test
}  // namespace mevo
