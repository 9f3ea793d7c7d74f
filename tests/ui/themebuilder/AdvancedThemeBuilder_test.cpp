/*
 * Runs the whole advanced builder over a stored theme and checks that its tabs, element rows,
 * preview and inspector agree. Input comes as simulated clicks, direct calls on the builder or
 * changes to the shared view model; results are read from the builder's selection, the rows'
 * properties and the model's draft. Part of the work runs in the background, so a test settles the
 * builder between acting and looking. A theme has to be stored and selected before the builder
 * opens, which openOn() does in that order.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "models/MediaLibraryIndex.h"
#include "services/themes/ThemeNames.h"
#include "ui/common/PackagePickers.h"
#include "ui/themebuilder/AdvancedThemeBuilderFixture.h"
#include "ui/themebuilder/advanced/BuilderCanvas.h"
#include "ui/themebuilder/advanced/ElementList.h"
#include "ui/themebuilder/advanced/InspectorColumn.h"

namespace mevo::testing {
namespace {

namespace fs = std::filesystem;
using themebuilder::LanguageChoice;

// Test is written with a leading :: because this code sits in mevo::testing, which hides
// GoogleTest's testing namespace.
class AdvancedThemeBuilderTest : public ::testing::Test, public AdvancedThemeBuilderFixture {
protected:
    void openOn(const Theme& theme) {
        storeAndSelect("A", theme);
        openBuilder();
    }
    // Finds the row by its object name, row_ plus the row id. The result is null when the present
    // screen has no such row, so look it up again after a change of screen.
    ElementRow* row(const std::string& rowId) {
        return builder->findChild<ElementRow*>(QString::fromStdString("row_" + rowId));
    }
    // Ids of the rows shown, in the order of the builder's child widgets. isVisibleTo() asks
    // whether a row would show inside the builder, so the answer does not depend on whether the
    // window itself is on the screen.
    std::vector<std::string> rowIds() {
        std::vector<std::string> ids;
        for (auto* found : builder->findChildren<ElementRow*>()) {
            if (found->isVisibleTo(builder.get())) ids.push_back(found->rowId());
        }
        return ids;
    }
    // Reads the selected property that the rows carry, so it checks the list's own marking and not
    // the builder's selection, which tests compare separately.
    std::vector<std::string> highlightedRows() {
        std::vector<std::string> ids;
        for (auto* found : builder->findChildren<ElementRow*>()) {
            if (found->property("selected").toBool()) ids.push_back(found->rowId());
        }
        return ids;
    }
    // A real mouse click on the row widget. The builder's own clickRow() takes an id directly and
    // also works for ids that have no row.
    void clickRow(const std::string& rowId) {
        auto* found = row(rowId);
        ASSERT_NE(found, nullptr) << rowId;
        QTest::mouseClick(found, Qt::LeftButton, {}, found->rect().center());
        settleBuilder();
    }
    void clickTab(const std::string& key) {
        auto* tab = strip().tab(key);
        ASSERT_NE(tab, nullptr) << key;
        QTest::mouseClick(tab, Qt::LeftButton, {}, tab->rect().center());
        settleBuilder();
    }
    // Clicks the middle of the slot's frame. The preview reports the topmost element at a point,
    // so this suits slots whose centre is not covered by another one.
    void clickOnPreview(const std::string& slot) {
        auto& preview = builder->canvas().preview();
        for (const auto& [key, frame] : preview.drawnSlots()) {
            if (key != slot) continue;
            QTest::mouseClick(&preview, Qt::LeftButton, {}, frame.center().toPoint());
            settleBuilder();
            return;
        }
        ADD_FAILURE() << slot << " is not drawn";
    }
    // The inspector swaps its panel with the selection, and the panel's object name tells which
    // one is there.
    bool emptyInspector() { return builder->inspector().panel()->objectName() == "inspectorEmptyState"; }
    void writeArtwork(const std::string& name) { writePng(folder("A") / name, 8, 6); }
};

TEST_F(AdvancedThemeBuilderTest, EveryScreenListsItsSettingsThenItsOwnElements) {
    openOn(themebuilder::defaultTheme());
    for (const auto& screen : ScreenArtworkCatalog::builderScreens()) {
        SCOPED_TRACE(screen.key);
        builder->selectScreen(screen.key);
        settleBuilder();
        std::vector<std::string> expected;
        // Settings rows come first and carry a section: prefix that keeps them apart from slot
        // keys. The list is worked out from the draft, so it is asked for again on each screen.
        for (const auto& item : themebuilder::settingsItems(screen, model->draft())) {
            expected.push_back("section:" + item.key);
        }
        expected.insert(expected.end(), screen.slotKeys.begin(), screen.slotKeys.end());
        // Comparing whole lists also catches a row left over from the screen before.
        EXPECT_EQ(rowIds(), expected);
        for (const auto& slot : screen.slotKeys) {
            EXPECT_EQ(row(slot)->accessibleName().toStdString(), ScreenArtworkCatalog::slotLabel(slot));
        }
    }
    builder->selectScreen("common");
    settleBuilder();
    EXPECT_EQ(row("section:topbar")->objectName(), "row_section:topbar");
    EXPECT_EQ(row("section:topbar")->accessibleName(), "Top bar");
}

TEST_F(AdvancedThemeBuilderTest, RowMarksFollowTheDraft) {
    openOn(themebuilder::defaultTheme());
    // The pair is customized, then hidden. The row is looked up on each call, so a row rebuilt by
    // an edit is read in its new state.
    const auto marks = [&](const std::string& rowId) {
        auto* found = row(rowId);
        return std::pair(found->property("customized").toBool(), found->property("hidden").toBool());
    };
    // Changes a copy of the draft and hands it back whole, so the builder hears of the edit the
    // way it does of other draft changes.
    const auto edit = [&](const std::function<void(Theme&)>& change) {
        Theme draft = model->draft();
        change(draft);
        model->setDraft(draft);
        settleBuilder();
    };
    builder->selectScreen("preview");
    settleBuilder();
    EXPECT_EQ(marks("section:cartBar"), std::pair(false, false));
    // The mark stands for a departure from the default and not for a field that has been set: true
    // leaves the cart bar row plain, false marks it.
    edit([](Theme& t) { t.showStartOver = true; });
    EXPECT_EQ(marks("section:cartBar"), std::pair(false, false));
    edit([](Theme& t) { t.showStartOver = false; });
    EXPECT_EQ(marks("section:cartBar"), std::pair(true, false));

    builder->selectScreen("digitalDownload");
    settleBuilder();
    // For this switch it is the other way round, false is plain and true is marked, so the
    // comparison has to know the default of the field it looks at.
    edit([](Theme& t) { t.digitalDownloadAutoFillEmail = false; });
    EXPECT_EQ(marks("section:digitalDownloadSettings"), std::pair(false, false));
    edit([](Theme& t) { t.digitalDownloadAutoFillEmail = true; });
    EXPECT_EQ(marks("section:digitalDownloadSettings"), std::pair(true, false));

    builder->selectScreen("common");
    settleBuilder();
    edit([](Theme& t) { t.background = "#000000"; });
    EXPECT_EQ(marks("section:bodyDefaults"), std::pair(false, false));

    builder->selectScreen("home");
    settleBuilder();
    // The default theme already carries welcome texts, and having one counts as customized.
    // Clearing the title alone keeps the mark because the subtitle is still there; it goes when
    // both are empty.
    EXPECT_EQ(marks("section:welcome"), std::pair(true, false));
    edit([](Theme& t) { t.welcomeTitle = ""; });
    EXPECT_EQ(marks("section:welcome"), std::pair(true, false));
    edit([](Theme& t) { t.welcomeSubtitle = ""; });
    EXPECT_EQ(marks("section:welcome"), std::pair(false, false));

    // A style entry without any values still marks its slot, so the presence of the key decides.
    // The button beside it has no entry and stays plain.
    edit([](Theme& t) { t.slotStyles = std::map<std::string, ThemeSlotStyle>{{"home.background", {}}}; });
    EXPECT_EQ(marks("home.background"), std::pair(true, false));
    EXPECT_EQ(marks("home.enterCodeButton"), std::pair(false, false));
    // The button gets a picture, which alone would be a customization, and is hidden in the same
    // edit. Hidden wins, so the row shows a single mark.
    edit([](Theme& t) {
        t.screenImages = std::map<std::string, ThemeScreenImage>{{"home.enterCodeButton", {"b.png", std::nullopt, std::nullopt}}};
        t.hiddenSlots = Theme::Strings{"home.enterCodeButton"};
    });
    EXPECT_EQ(marks("home.enterCodeButton"), std::pair(false, true));
    EXPECT_NE(row("home.enterCodeButton")->findChild<QLabel*>("hiddenMark"), nullptr);
}

TEST_F(AdvancedThemeBuilderTest, SelectionMovesBetweenRowsTabsAndThePreview) {
    openOn(themebuilder::defaultTheme());
    EXPECT_TRUE(emptyInspector());
    clickRow("section:topbar");
    EXPECT_EQ(builder->selection().section(), "topbar");
    EXPECT_EQ(builder->inspector().panel()->objectName(), "topBarPanel");

    // Slot and section exclude each other: choosing an element in the preview drops the section
    // chosen in the list, and the highlight moves to the element's row.
    clickOnPreview("nav.menuButton");
    EXPECT_EQ(builder->selection().slot(), "nav.menuButton");
    EXPECT_EQ(builder->selection().section(), std::nullopt);
    EXPECT_EQ(highlightedRows(), std::vector<std::string>{"nav.menuButton"});
    EXPECT_FALSE(emptyInspector());

    // The language is moved off its standard value first, so that the check below proves that
    // switching tabs resets it.
    builder->setInspectorLanguage(LanguageChoice::french);
    clickTab("home");
    EXPECT_EQ(builder->selection().screenKey(), "home");
    EXPECT_EQ(builder->selection().slot(), std::nullopt);
    EXPECT_EQ(builder->selection().section(), std::nullopt);
    EXPECT_EQ(builder->selection().inspectorLanguage(), LanguageChoice::standard);
    EXPECT_TRUE(strip().tab("home")->property("selected").toBool());
    EXPECT_FALSE(strip().tab("common")->property("selected").toBool());
    EXPECT_TRUE(emptyInspector());

    // The top bar's logo on a screen that shows the bar: selected, but no row of this screen.
    clickTab("preview");
    clickOnPreview("nav.logo");
    EXPECT_EQ(builder->selection().slot(), "nav.logo");
    EXPECT_TRUE(highlightedRows().empty());
}

TEST_F(AdvancedThemeBuilderTest, NoElementSelectedShowsWithoutASelectionAndForAnUnknownSection) {
    openOn(themebuilder::defaultTheme());
    // Gives a placeholder text when the panel has no headline, so a wrong panel shows up as a
    // failed comparison and not as a crash.
    const auto headline = [&] {
        auto* label = builder->inspector().panel()->findChild<QLabel*>("emptyHeadline");
        return label ? label->text() : QString("<none>");
    };
    EXPECT_TRUE(emptyInspector());
    EXPECT_EQ(headline(), "No element selected");
    clickRow("section:topbar");
    EXPECT_FALSE(emptyInspector());

    // Called on the builder directly because no row exists to click. The prefix is stripped and
    // the key kept as the selection, yet the inspector has no panel for it and shows its empty
    // state.
    builder->clickRow("section:noSuchSection");  // a key no panel answers to
    settleBuilder();
    EXPECT_EQ(builder->selection().section(), "noSuchSection");
    EXPECT_TRUE(emptyInspector());
    EXPECT_EQ(headline(), "No element selected");
}

TEST_F(AdvancedThemeBuilderTest, AStylingRequestSelectsItsScreenAndIsCleared) {
    storeAndSelect("A", themebuilder::defaultTheme());
    // Set before the builder exists, so it has to look for a waiting request when it opens and not
    // just listen for new ones.
    model->setRequestedStylingScreenKey("home");
    openBuilder();
    EXPECT_EQ(builder->selection().screenKey(), "home");
    EXPECT_EQ(model->requestedStylingScreenKey(), std::nullopt);

    clickRow("home.background");
    // The same request with the builder already open. It also drops the selected element, as a
    // click on a tab does.
    model->setRequestedStylingScreenKey("edit");
    settleBuilder();
    EXPECT_EQ(builder->selection().screenKey(), "edit");
    EXPECT_EQ(builder->selection().slot(), std::nullopt);
    EXPECT_EQ(model->requestedStylingScreenKey(), std::nullopt);

    // An unknown key is taken as is: no tab selected, the first screen shown.
    model->setRequestedStylingScreenKey("lobby");
    settleBuilder();
    EXPECT_EQ(builder->selection().screenKey(), "lobby");
    for (const auto& key : strip().shownKeys()) EXPECT_FALSE(strip().tab(key)->property("selected").toBool());
    // The logo has its row on the common screen, so finding it shows that the list fell back to
    // the first screen while the selection keeps the unknown key.
    EXPECT_NE(row("nav.logo"), nullptr);
}

TEST_F(AdvancedThemeBuilderTest, ThePreviewLanguagePickerStoresNoneOrTheCode) {
    openOn(themebuilder::defaultTheme());
    auto* picker = builder->findChild<SegmentedPicker*>("previewLanguagePicker");
    ASSERT_NE(picker, nullptr);
    const auto segment = [&](const QString& title) {
        for (auto* button : picker->findChildren<QToolButton*>("segment")) {
            if (button->text() == title) return button;
        }
        // The cast gives both return statements the same type, which a lambda with a deduced
        // return type requires.
        return static_cast<QToolButton*>(nullptr);
    };
    // English comes last on purpose: it is stored as no language, and coming from French the empty
    // value has to be written and cannot be left over from the start.
    for (const auto& [title, stored] : std::vector<std::pair<QString, std::optional<std::string>>>{
             {"Español", "es"}, {"Français", "fr"}, {"English", std::nullopt}}) {
        segment(title)->click();
        settleBuilder();
        EXPECT_EQ(model->previewLanguage(), stored) << title.toStdString();
    }
    // The preview language is a matter of viewing and not part of the theme, so changing it must
    // not ask the user to save.
    EXPECT_FALSE(model->hasUnsavedChanges());
}

TEST_F(AdvancedThemeBuilderTest, TheEmailFormCallbackStoresTwoDecimalsOnThePromptOnly) {
    openOn(themebuilder::defaultTheme());
    // The canvas offers the callback just while the form can be placed: absent on the first
    // screen, present on initialEmail and gone again on videoEmail.
    EXPECT_FALSE(builder->canvas().emailFormCallback());
    builder->selectScreen("initialEmail");
    settleBuilder();
    const auto callback = builder->canvas().emailFormCallback();
    ASSERT_TRUE(callback);
    int changes = 0;
    QObject::connect(model.get(), &ThemeBuilderViewModel::draftChanged, [&] { ++changes; });
    callback(0.125, 0.4251);
    // Two changes for one call, as x and y are stored one after the other.
    EXPECT_EQ(changes, 2);
    // Values are rounded to hundredths, halves upwards: 0.125 becomes 12.5 and then 13 hundredths,
    // 0.4251 becomes 42.51 and then 43.
    EXPECT_DOUBLE_EQ(model->draft().emailFormX.value(), 0.13);
    EXPECT_DOUBLE_EQ(model->draft().emailFormY.value(), 0.43);
    builder->selectScreen("videoEmail");
    settleBuilder();
    EXPECT_FALSE(builder->canvas().emailFormCallback());
}

TEST_F(AdvancedThemeBuilderTest, DraggingTheEmailFormStoresItsRoundedPlaceAndRedrawsItThere) {
    Theme theme = themebuilder::defaultTheme();
    // Clearing place and width makes the form start from its built-in defaults, on which the
    // numbers below depend.
    theme.emailFormX.reset();
    theme.emailFormY.reset();
    theme.emailFormWidth.reset();
    openOn(theme);
    builder->selectScreen("initialEmail");
    settleBuilder();
    auto& preview = builder->canvas().preview();
    // Reads the form's rectangle from the current scene on each call, so it gives the new place
    // after the drop.
    const auto formRect = [&] {
        for (const auto& item : preview.sceneItems())
            if (item.part == "emailForm" && item.kind == SceneItemKind::shape) return item.rect;
        ADD_FAILURE() << "no e-mail form";
        return QRectF();
    };
    const double scale = preview.frame().scale;
    const QPointF start = formRect().center();
    // The move is 96 design units; multiplying by the scale turns it into widget pixels, so the
    // stored result does not depend on how large the preview is drawn.
    const QPointF end = start + QPointF(96 * scale, 0);
    int changes = 0;
    QObject::connect(model.get(), &ThemeBuilderViewModel::draftChanged, [&] { ++changes; });
    // Button and held buttons are passed separately because Qt reports them so: a move has no
    // causing button while the left one is held, and a release names the left one when it is no
    // longer held.
    const auto send = [&](QEvent::Type type, const QPointF& at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, preview.mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&preview, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
    // Moving must leave the draft alone. The place is stored on release, once for x and once for
    // y.
    EXPECT_EQ(changes, 0);
    send(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    settleBuilder();
    EXPECT_EQ(changes, 2);
    // The form's left edge has 1120 design units of travel, so 96 units add 96 / 1120 = 0.0857.
    // From a start of 0.5 that makes 0.5857, stored as 0.59.
    EXPECT_DOUBLE_EQ(model->draft().emailFormX.value(), 0.59);
    EXPECT_DOUBLE_EQ(model->draft().emailFormY.value(), 0.42);
    // The redraw uses the rounded value: 0.59 x 1120 = 660.8 units, where 0.5857 would give 656.
    // The tight tolerance tells the two apart.
    EXPECT_NEAR(formRect().left() - preview.canvasRect().left(), 0.59 * 1120 * scale, 1e-6);
}

TEST_F(AdvancedThemeBuilderTest, LoadsFindTheFilesOfTheirLanguage) {
    Theme theme = themebuilder::defaultTheme();
    // The three names are the standard, Spanish and French pictures. Neither element has a Spanish
    // one, and missing.png is not written to the folder.
    theme.screenImages = std::map<std::string, ThemeScreenImage>{
        {"home.background", {"bg.png", std::nullopt, std::nullopt}},
        {"home.enterCodeButton", {"missing.png", std::nullopt, std::nullopt}},
    };
    storeAndSelect("A", theme);
    writeArtwork("bg.png");
    model->setPreviewLanguage("es");
    openBuilder();
    builder->selectScreen("home");
    settleBuilder();
    // With a Spanish preview the background falls back to its standard picture, while the button
    // is left out because its file does not exist.
    EXPECT_EQ(builder->slotURLs(), (std::map<std::string, fs::path>{{"home.background", folder("A") / "bg.png"}}));

    builder->selectSlot("home.background");
    settleBuilder();
    EXPECT_EQ(builder->inspectorCurrentURL(), folder("A") / "bg.png");
    // The inspector does not fall back. It shows what is stored for the chosen language, so
    // Spanish without a picture gives nothing although the preview shows bg.png.
    builder->setInspectorLanguage(LanguageChoice::spanish);
    settleBuilder();
    EXPECT_EQ(builder->inspectorCurrentURL(), std::nullopt);
    builder->selectSlot("home.enterCodeButton");
    settleBuilder();
    EXPECT_EQ(builder->inspectorCurrentURL(), std::nullopt);
}

TEST_F(AdvancedThemeBuilderTest, AnAnswerHeldBackPastANewerOneIsDropped) {
    Theme theme = themebuilder::defaultTheme();
    theme.screenImages =
        std::map<std::string, ThemeScreenImage>{{"home.background", {"bg.png", "bg-es.png", "bg-fr.png"}}};
    storeAndSelect("A", theme);
    // The three files must exist, since a slot whose file is missing is left out of the result and
    // at() would then throw.
    for (const auto* name : {"bg.png", "bg-es.png", "bg-fr.png"}) writeArtwork(name);
    openBuilder();
    builder->selectScreen("home");
    settleBuilder();
    // From here on answers of the background work are kept back, so the test decides the order in
    // which they arrive.
    held.hold();
    model->setPreviewLanguage("es");
    model->setPreviewLanguage("fr");
    // One answer waits for each language change. The newer, French one is let through first.
    ASSERT_EQ(held.heldCount(), 2u);
    held.releaseLast();
    ASSERT_TRUE(processEventsUntil([&] { return builder->slotURLs().at("home.background").filename() == "bg-fr.png"; }));
    // Now the older Spanish answer arrives late. Were it applied, the preview would show bg-es.png
    // while the model says French.
    held.releaseFirst();
    held.releaseAll();
    settleBuilder();
    EXPECT_EQ(builder->slotURLs().at("home.background"), folder("A") / "bg-fr.png");
}

TEST_F(AdvancedThemeBuilderTest, ThumbnailsOnlyForPlainNamesWhoseFilesExist) {
    // A library listing that also reports a name reaching out of the library folder.
    auto listing = [](const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        names.push_back("../x.png");
        return names;
    };
    auto outsideLibrary = std::make_shared<MediaLibraryService>(kiosk, systemClock(), listing);
    // The model is replaced before a theme is stored and selected and before the builder opens,
    // because the builder is handed a plain pointer to it.
    model = std::make_unique<ThemeBuilderViewModel>(service, catalog, outsideLibrary, tasks,
                                                    std::chrono::milliseconds(50));
    const auto asset = [](const char* id, const char* file) {
        return MediaAsset{id, file, "home.background", std::nullopt, "Set", std::nullopt, std::nullopt,
                          Clock::TimePoint(std::chrono::seconds(1'700'000'000))};
    };
    const char* kept = "A1B2C3D4-0000-4000-8000-000000000001";
    const char* gone = "A1B2C3D4-0000-4000-8000-000000000002";
    const char* outside = "A1B2C3D4-0000-4000-8000-000000000003";
    fs::create_directories(outsideLibrary->libraryFolder());
    writePng(outsideLibrary->libraryFolder() / "kept.png", 8, 6);
    writePng(outsideLibrary->libraryFolder() / "gone.png", 8, 6);
    // The name with ../ gets a real picture as well, written to the kiosk folder.
    writePng(kiosk / "x.png", 8, 6);
    writeText(outsideLibrary->indexFile(),
              MediaLibraryIndex{1, {asset(kept, "kept.png"), asset(gone, "gone.png"), asset(outside, "../x.png")}}
                  .toJson()
                  .dump());
    storeAndSelect("A", themebuilder::defaultTheme());
    finish(model->reloadLibrary());
    // With three assets in the model, nothing was dropped on loading, so what is lacking below was
    // sorted out when the thumbnails were looked up.
    ASSERT_EQ(model->libraryAssets().size(), 3u);
    // Removed after the library was read: the asset stays listed but its file is gone, which is
    // why the file has to be checked again for the thumbnail.
    fs::remove(outsideLibrary->libraryFolder() / "gone.png");

    openBuilder();
    builder->selectScreen("home");
    builder->selectSlot("home.background");
    settleBuilder();
    EXPECT_EQ(builder->assetThumbURLs(),
              (std::map<std::string, fs::path>{{kept, outsideLibrary->libraryFolder() / "kept.png"}}));
    // Thumbnails belong to the selected slot, so clearing the selection must empty them and not
    // leave the old ones behind.
    builder->selectSlot(std::nullopt);
    settleBuilder();
    EXPECT_TRUE(builder->assetThumbURLs().empty());
}

TEST_F(AdvancedThemeBuilderTest, LeavingStylingAndComingBackStartsUnselectedWithTheOrderKept) {
    store("A", "Alpha");
    // Marked as seen beforehand so that choosing the styling section leads to the builder without
    // the disclaimer in between.
    settings->setThemeBuilderAdvancedDisclaimerSeen(true);
    open();
    tab->selectSection(ThemeBuilderSection::styling);
    settle();
    // This builder belongs to the tab. The fixture's own builder is not opened here, so helpers
    // that go through it, such as strip() and dropOn(), cannot be used.
    AdvancedThemeBuilder* first = tab->styling();
    ASSERT_NE(first, nullptr);
    first->selectScreen("edit");
    first->clickRow("edit.header");
    auto& tabs = first->tabs();
    // Stands in for the platform's drag loop: it takes the text of the drag that the strip
    // prepared and delivers an enter event and then a drop to the home tab, in the order Qt sends
    // them.
    tabs.setDragRunner([&](QDrag& drag) {
        QMimeData data;
        data.setText(drag.mimeData()->text());
        QWidget* target = tabs.tab("home");
        QDragEnterEvent enter(QPoint(2, 2), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent dropped(QPointF(2, 2), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropped);
    });
    tabs.startDrag("edit");
    // A copy of the order, so it can still be compared after this builder has been destroyed.
    const auto order = first->screenOrder();
    EXPECT_EQ(order[1], "edit");
    settle();

    // Leaving the section destroys the builder, as the null styling() below shows, so first and
    // tabs must not be used from here on.
    tab->selectSection(ThemeBuilderSection::colors);
    settle();
    EXPECT_EQ(tab->styling(), nullptr);
    tab->selectSection(ThemeBuilderSection::styling);
    settle();
    ASSERT_NE(tab->styling(), nullptr);
    // A new builder starts on the common screen with nothing selected, although the old one was
    // left on edit with a row chosen. The tab order is the one thing here that outlives it.
    EXPECT_EQ(tab->styling()->selection().screenKey(), "common");
    EXPECT_EQ(tab->styling()->selection().slot(), std::nullopt);
    EXPECT_EQ(tab->styling()->screenOrder(), order);
}

}  // namespace
}  // namespace mevo::testing
