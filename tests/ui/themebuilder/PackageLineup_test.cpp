/*
 * Exercises the package sections of the theme editor: display order, bundles, the decline button,
 * card button positions and package graphics. Tests usually host one section on a stored theme
 * "T", operate its widgets by object name, and compare the draft or the JSON written by a save.
 * Uploads and removals of graphics write to the store themselves, so those are read back without
 * saving. Edits can rebuild rows, so widgets are generally looked up again after a change. The
 * last test repeats the store refusals through the whole tab, where they surface as an alert.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include "ui/common/PackagePickers.h"
#include "ui/themebuilder/PackageMenuSupport.h"
#include "ui/themebuilder/ThemeBuilderTabFixture.h"

namespace mevo {
namespace package_lineup_test {

using nlohmann::json;
using testing::menuItems;
using testing::pickMenu;
using testing::processEventsUntil;

// Packages A, B, C in the catalog; the Packages section or the graphics groups hosted by the editor.
class PackageLineupTest : public ::testing::Test, protected testing::ThemeBuilderTabFixture {
protected:
    // The catalog files are on disk before a test body runs, so the refresh in hostStored() finds
    // them. A test that wants another catalog must change the files before hosting.
    PackageLineupTest() {
        package("a.xml", "Alpha", "A");
        package("b.xml", "Bravo", "B");
        package("c.xml", "Charlie", "C");
    }
    // The values go into the XML unescaped, so names and PLUs passed here must not contain quotes,
    // ampersands or angle brackets.
    void package(const std::string& file, const std::string& name, const std::string& plu) {
        writeText(home.path() / "Base" / "Packages" / file, "<Package name=\"" + name + "\" plucode=\"" + plu + "\"/>");
    }
    // Creates the theme and then loads it back through the model, so the editor starts from what
    // the store holds. When "T" already exists, call hostStored() instead.
    void host(ThemeBuilderSection section, const Theme& theme = themebuilder::defaultTheme()) {
        service->createTheme("T", std::nullopt, theme);
        hostStored(section);
    }
    // The stored theme "T" shown in `section`.
    void hostStored(ThemeBuilderSection section) {
        // The old editor is dropped before the model reloads, so it does not react to a draft that
        // is changing under it. The new one is made only once "T" is selected.
        editor.reset();
        finish(model->refresh());
        finish(model->select("T"));
        editor = makeEditor(section);
        editor->resize(900, 900);
        editor->show();
        settleEditor();
    }
    // Waits for the model's background work, then runs the event loop once more for updates queued
    // by its completion. The assertion ends only this helper, not the calling test, though the
    // test is still marked as failed.
    void settleEditor() {
        ASSERT_TRUE(processEventsUntil([&] { return !model->isWorking(); }));
        QCoreApplication::processEvents();
    }
    // Returns the JSON from the store, not the draft, so checks on it cover which keys are written
    // and which are left out. It also leaves the draft without unsaved edits.
    json saved() {
        finish(model->save());
        settleEditor();
        return storedJson("T");
    }
    // Finds the first descendant with this name, so pass `within` where rows repeat the same
    // names. A miss fails the test but still returns null, which callers then dereference.
    template <typename T = QWidget>
    T* named(const char* name, QWidget* within = nullptr) {
        auto* found = (within ? within : editor.get())->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Asks whether the widget would be visible if the editor were, so it does not depend on the
    // window really being on screen. A widget that does not exist counts as not shown; a false
    // result therefore covers both hidden and absent.
    bool shown(const char* name, QWidget* within = nullptr) {
        auto* widget = (within ? within : editor.get())->findChild<QWidget*>(name);
        return widget && widget->isVisibleTo(editor.get());
    }
    // Clicking a disabled button does nothing in Qt, so the check turns a silently skipped step
    // into a failure.
    void click(QAbstractButton* button) {
        ASSERT_TRUE(button && button->isEnabled());
        button->click();
        QCoreApplication::processEvents();
    }
    static QStringList items(QComboBox* picker) {
        QStringList out;
        for (int index = 0; index < picker->count(); ++index) out << picker->itemText(index);
        return out;
    }
    // setCurrentIndex() does not emit activated(), which Qt reserves for a user's choice, so the
    // signal is sent by hand to imitate one. The text has to match an entry exactly.
    static void choose(QComboBox* picker, const QString& text) {
        const int index = picker->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        picker->setCurrentIndex(index);
        Q_EMIT picker->activated(index);
        QCoreApplication::processEvents();
    }
    // The visible rows of `name`, in the order they were made (their order on screen).
    QList<QWidget*> rows(const char* name) {
        QList<QWidget*> out;
        for (auto* found : editor->findChildren<QWidget*>(name)) {
            if (found->isVisibleTo(editor.get())) out << found;
        }
        return out;
    }
    QStringList rowTexts(const char* name, const char* label) {
        QStringList out;
        for (auto* row : rows(name)) out << row->findChild<QLabel*>(label)->text();
        return out;
    }

    // A bundle whose PLU the store refuses for a file name.
    static Theme refusingTheme() {
        Theme theme = themebuilder::defaultTheme();
        theme.bundles = std::vector{ThemePackageBundle{"f", "FAM 1", "Family", {}}};
        return theme;
    }
    // One upload that must fail: the row to use, the file to pick and the full error text
    // expected.
    struct Refusal {
        QString plu;
        std::filesystem::path file;
        std::string error;
    };
    // Uploads the store refuses under refusingTheme(), the picked files written.
    std::vector<Refusal> refusals() {
        // Each case has a single cause. The PNG is a real image, so only the PLU "FAM 1" with its
        // space can be refused; the GIF goes to the valid PLU "A", so only its extension can be.
        const auto png = home.path() / "card.png";
        QImage(40, 56, QImage::Format_RGB32).save(QString::fromStdString(png.string()));
        const auto gif = home.path() / "card.gif";
        writeText(gif, "GIF89a");
        return {
            {"FAM 1", png,
             "Failed to write theme data: Invalid PLU 'FAM 1'. Use letters, digits, hyphen, or underscore only."},
            {"A", gif, "Failed to write theme data: Unsupported file type '.gif'. Allowed: png, jpg, jpeg."},
        };
    }
    // Takes the root as a parameter so that it serves both the hosted editor and the one inside
    // the tab. Unlike rows(), it does not filter by visibility.
    static QWidget* graphicRow(QWidget* root, const QString& plu) {
        for (auto* row : root->findChildren<QWidget*>("PackageGraphicRow")) {
            if (row->property("plu").toString() == plu) return row;
        }
        return nullptr;
    }

    // Belongs to the derived class, so it is destroyed before the base fixture that provides the
    // model it works on.
    std::unique_ptr<ThemeBuilderEditor> editor;
};

TEST_F(PackageLineupTest, DisplayOrderEditsTheListAndOffersWhatIsLeft) {
    Theme theme = themebuilder::defaultTheme();
    // "GONE" is not in the catalog, so the list holds an entry with no package behind it. It must
    // stay visible and editable instead of being dropped.
    theme.visiblePlus = Theme::Strings{"GONE"};
    host(ThemeBuilderSection::packages, theme);
    EXPECT_EQ(rowTexts("DisplayOrderRow", "packageLabel"), QStringList{"GONE"}) << "a package that left shows its PLU";
    auto* add = named<QToolButton>("addPackageMenu");
    EXPECT_EQ(menuItems(add), (QStringList{"Alpha (A)", "Bravo (B)", "Charlie (C)"}));
    for (const char* name : {"Alpha (A)", "Bravo (B)", "Charlie (C)"}) pickMenu(add, name);
    EXPECT_FALSE(add->isVisibleTo(editor.get())) << "nothing left to add";
    EXPECT_EQ(rowTexts("DisplayOrderRow", "position"), (QStringList{"1", "2", "3", "4"}));

    auto list = rows("DisplayOrderRow");
    EXPECT_FALSE(named<QToolButton>("moveUp", list.front())->isEnabled());
    EXPECT_FALSE(named<QToolButton>("moveDown", list.back())->isEnabled());
    // From GONE, A, B, C, moving the first down gives A, GONE, B, C, and moving the last up then
    // gives A, GONE, C, B.
    click(named<QToolButton>("moveDown", list.front()));  // the missing package can be moved...
    // The rows are fetched again, because the first move may have replaced the ones in `list`.
    click(named<QToolButton>("moveUp", rows("DisplayOrderRow").back()));  // C up
    EXPECT_EQ(model->draft().visiblePlus, (Theme::Strings{"A", "GONE", "C", "B"}));
    // Removing index 1 takes out GONE and leaves A, C, B; index 2 of that shorter list is B, so A
    // and C remain.
    click(named<QToolButton>("removeEntry", rows("DisplayOrderRow")[1]));  // ...and removed
    click(named<QToolButton>("removeEntry", rows("DisplayOrderRow")[2]));
    EXPECT_EQ(saved()["visiblePlus"], json({"A", "C"}));

    // Clearing drops the key altogether instead of storing an empty list, which is what brings
    // back the default order.
    click(named<QPushButton>("clearList"));
    EXPECT_TRUE(shown("defaultOrder"));
    EXPECT_EQ(named<QLabel>("defaultOrder")->text(), "All packages shown (default order)");
    EXPECT_FALSE(shown("clearList"));
    EXPECT_FALSE(saved().contains("visiblePlus"));
}

TEST_F(PackageLineupTest, BundlesAndTheirComponents) {
    host(ThemeBuilderSection::packages);
    auto* name = named<QLineEdit>("newBundleName");
    auto* plu = named<QLineEdit>("newBundlePlu");
    auto* add = named<QPushButton>("addBundle");
    EXPECT_FALSE(add->isEnabled());
    QTest::keyClicks(name, "Family");
    EXPECT_FALSE(add->isEnabled()) << "the PLU is still empty";
    QTest::keyClicks(plu, "FAM1");
    click(add);
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_TRUE(plu->text().isEmpty());
    json bundles = saved()["bundles"];
    ASSERT_EQ(bundles.size(), 1u);
    EXPECT_EQ(bundles[0]["name"], "Family");
    EXPECT_EQ(bundles[0]["plu"], "FAM1");
    EXPECT_EQ(bundles[0]["components"], json::array());
    // The id has the shape of a UUID in capitals: groups of 8, 4, 4, 4 and 12 hex digits.
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$")
                    .match(QString::fromStdString(bundles[0]["id"].get<std::string>()))
                    .hasMatch());

    // A new fixed component starts with an empty packagePlu, a new choice slot with an empty
    // choices array. The presence of choices is what tells the two kinds apart, so it matters even
    // when empty.
    click(named<QPushButton>("addFixedComponent"));
    click(named<QPushButton>("addChoiceSlot"));
    auto components = saved()["bundles"][0]["components"];
    ASSERT_EQ(components.size(), 2u);
    EXPECT_EQ(components[0]["packagePlu"], "");
    EXPECT_EQ(components[1]["choices"], json::array());
    EXPECT_EQ(components[1]["title"], "Pick your size");

    auto* fixed = named<QComboBox>("fixedPackagePicker");
    EXPECT_EQ(items(fixed), (QStringList{"\u2014 select package \u2014", "Alpha (A)", "Bravo (B)", "Charlie (C)"}))
        << "bundles are never offered inside a bundle";
    choose(fixed, "Bravo (B)");
    // Looked up again since the first choice may have rebuilt the picker. Going back to the
    // placeholder removes packagePlu, which differs from the empty string a new component starts
    // with.
    choose(named<QComboBox>("fixedPackagePicker"), "\u2014 select package \u2014");
    components = saved()["bundles"][0]["components"];
    EXPECT_FALSE(components[0].contains("packagePlu"));
    EXPECT_FALSE(components[0].contains("choices")) << "it stays a fixed package";

    auto* slot = named<PackageListPicker>("packageListPicker");
    auto* slotMenu = named<QToolButton>("addMenu", slot);
    EXPECT_EQ(menuItems(slotMenu), (QStringList{"Alpha (A)", "Bravo (B)", "Charlie (C)"}));
    pickMenu(slotMenu, "Alpha (A)");
    ASSERT_EQ(model->draft().bundles->front().components[1].choices, std::vector<std::string>{"A"});
    // Removes the only chip, leaving the slot with no choices; the slot must not turn into a fixed
    // component as a result.
    named<QToolButton>("chipRemove", named<PackageListPicker>("packageListPicker"))->click();
    QCoreApplication::processEvents();
    auto* title = named<QLineEdit>("slotTitle");
    title->setFocus();
    title->selectAll();
    // With all the text selected, one Backspace empties the title in a single edit. The same
    // pointer found afterwards proves that the field, and with it the focus, survived.
    QTest::keyClick(title, Qt::Key_Backspace);
    EXPECT_EQ(named<QLineEdit>("slotTitle"), title) << "the row is not rebuilt while typing";
    components = saved()["bundles"][0]["components"];
    EXPECT_EQ(components[1]["choices"], json::array()) << "the emptied choices stay";
    EXPECT_FALSE(components[1].contains("title"));

    click(named<QToolButton>("removeBundle"));
    EXPECT_FALSE(saved().contains("bundles"));
}

TEST_F(PackageLineupTest, DeclineButtonAddsAPackageOrBundle) {
    Theme theme = themebuilder::defaultTheme();
    theme.bundles = std::vector{ThemePackageBundle{"f", "FAM1", "Family", {}}};
    host(ThemeBuilderSection::packages, theme);
    // A text of only spaces counts as no text, so the saved theme has no skipButtonText.
    QTest::keyClicks(named<QLineEdit>("skipButtonTextField"), "   ");
    auto* picker = named<QComboBox>("skipButtonPluPicker");
    EXPECT_EQ(items(picker).first(), "None (plain continue)");
    EXPECT_TRUE(items(picker).contains("Family (bundle) (FAM1)"));
    choose(picker, "Family (bundle) (FAM1)");
    EXPECT_TRUE(shown("skipButtonExplanation"));
    EXPECT_EQ(named<QLabel>("skipButtonExplanation")->text(),
              "Adds 1 \u00d7 Family (bundle) (FAM1) to the cart, then continues to checkout.");
    json stored = saved();
    EXPECT_FALSE(stored.contains("skipButtonText"));
    EXPECT_EQ(stored["skipButtonPlu"], "FAM1");
    // The plain choice removes the stored PLU instead of writing an empty one.
    choose(picker, "None (plain continue)");
    EXPECT_FALSE(shown("skipButtonExplanation"));
    EXPECT_FALSE(saved().contains("skipButtonPlu"));
}

TEST_F(PackageLineupTest, EmptyCatalogLeavesOnlyBundlesToOffer) {
    // Deletes the three packages from the constructor but puts the folder back, so the catalog is
    // empty and not missing. This has to come before hosting, which loads the catalog.
    std::filesystem::remove_all(home.path() / "Base" / "Packages");
    std::filesystem::create_directories(home.path() / "Base" / "Packages");
    host(ThemeBuilderSection::packages);
    EXPECT_TRUE(shown("noPackages", named("DisplayOrderSection")));
    EXPECT_EQ(items(named<QComboBox>("skipButtonPluPicker")), QStringList{"None (plain continue)"});

    QTest::keyClicks(named<QLineEdit>("newBundleName"), "Family");
    QTest::keyClicks(named<QLineEdit>("newBundlePlu"), "FAM1");
    // The new bundle is offered in both pickers straight from the draft; nothing has been saved
    // yet.
    click(named<QPushButton>("addBundle"));
    EXPECT_FALSE(shown("noPackages", named("DisplayOrderSection")));
    EXPECT_EQ(menuItems(named<QToolButton>("addPackageMenu")), QStringList{"Family (bundle) (FAM1)"});
    EXPECT_EQ(items(named<QComboBox>("skipButtonPluPicker")),
              (QStringList{"None (plain continue)", "Family (bundle) (FAM1)"}));
}

TEST_F(PackageLineupTest, CardButtonPositions) {
    Theme theme = themebuilder::defaultTheme();
    // No picker entry stands for "middle". The value must survive saves made for other fields, and
    // is replaced only when the user picks something.
    theme.quantityButtonPosition = "middle";
    host(ThemeBuilderSection::packageGraphics, theme);
    auto* card = named<QComboBox>("cardButtonPositionPicker");
    auto* quantity = named<QComboBox>("quantityButtonPositionPicker");
    EXPECT_EQ(card->currentText(), "Bottom right");
    EXPECT_EQ(quantity->currentIndex(), -1) << "an unknown stored value selects nothing";
    choose(card, "Hidden (tap card)");
    json stored = saved();
    EXPECT_EQ(stored["cardButtonPosition"], "hidden");
    EXPECT_EQ(stored["quantityButtonPosition"], "middle");
    // "Bottom right" is the card button's default and so is not stored, while for the quantity
    // button it is an explicit value. There the default is to follow the card button, and choosing
    // that removes the key.
    choose(card, "Bottom right");
    choose(quantity, "Bottom right");
    stored = saved();
    EXPECT_FALSE(stored.contains("cardButtonPosition"));
    EXPECT_EQ(stored["quantityButtonPosition"], "bottomRight");
    choose(quantity, "Same as card button");
    EXPECT_FALSE(saved().contains("quantityButtonPosition"));
}

TEST_F(PackageLineupTest, GraphicsUploadReplaceAndRemove) {
    Theme theme = themebuilder::defaultTheme();
    // C is left out and B comes first, so the graphics list must follow the display order: row 0
    // is B and row 1 is A.
    theme.visiblePlus = Theme::Strings{"B", "A"};
    host(ThemeBuilderSection::packageGraphics, theme);
    auto graphicRows = rows("PackageGraphicRow");
    ASSERT_EQ(graphicRows.size(), 2);
    EXPECT_EQ(graphicRows[0]->property("plu").toString(), "B");
    EXPECT_TRUE(shown("rowDivider", graphicRows[0]));
    EXPECT_FALSE(shown("rowDivider", graphicRows[1])) << "no divider after the last row";

    const auto image = home.path() / "card.png";
    QImage(40, 56, QImage::Format_RGB32).save(QString::fromStdString(image.string()));
    // An empty answer stands for a cancelled file panel.
    dialogs.answerFiles({});
    click(named<QPushButton>("uploadGraphic", graphicRows[1]));
    EXPECT_FALSE(model->draft().packageGraphics) << "cancel calls nothing";
    dialogs.answerFiles({image});
    click(named<QPushButton>("uploadGraphic", graphicRows[1]));
    settleEditor();
    // The row switches to its new buttons only after the file has been looked up, so this polls,
    // fetching the rows anew each time.
    ASSERT_TRUE(processEventsUntil([&] { return shown("removeGraphic", rows("PackageGraphicRow")[1]); }));
    const auto graphics = storedJson("T")["packageGraphics"];
    ASSERT_TRUE(graphics.contains("A"));
    const auto file = folder("T") / graphics["A"].get<std::string>();
    EXPECT_TRUE(std::filesystem::exists(file));
    const auto& request = std::get<OpenFilesRequest>(dialogs.asked().back().request);
    EXPECT_EQ(request.title, "Choose Package Graphic");
    EXPECT_EQ(request.nameFilters, QStringList{"Images (*.png *.jpg *.jpeg *.PNG *.JPG *.JPEG)"});
    EXPECT_FALSE(request.allowsMultiple);
    EXPECT_TRUE(shown("replaceGraphic", rows("PackageGraphicRow")[1]));
    EXPECT_FALSE(shown("uploadGraphic", rows("PackageGraphicRow")[1]));

    // An unsaved edit disables every file button.
    choose(named<QComboBox>("cardButtonPositionPicker"), "Top left");
    EXPECT_TRUE(shown("saveFirstNotice"));
    EXPECT_EQ(named<QLabel>("saveFirstNotice")->text(), "Save your edits before uploading or removing package graphics.");
    for (auto* button : editor->findChildren<QPushButton*>()) {
        // Matches upload, replace and remove buttons by the end of their names, including those
        // currently hidden.
        if (button->objectName().endsWith("Graphic")) EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    }
    saved();
    EXPECT_FALSE(shown("saveFirstNotice"));

    click(named<QPushButton>("removeGraphic", rows("PackageGraphicRow")[1]));
    settleEditor();
    ASSERT_TRUE(processEventsUntil([&] { return shown("uploadGraphic", rows("PackageGraphicRow")[1]); }));
    // Removal deletes the image file as well as the entry, and with the last entry gone the whole
    // packageGraphics key disappears.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(storedJson("T").contains("packageGraphics"));
}

TEST_F(PackageLineupTest, ARowReplacedWhileTheFilePanelIsOpenIsLeftAlone) {
    Theme theme = themebuilder::defaultTheme();
    theme.visiblePlus = Theme::Strings{"B", "A"};
    host(ThemeBuilderSection::packageGraphics, theme);
    const auto image = home.path() / "card.png";
    QImage(40, 56, QImage::Format_RGB32).save(QString::fromStdString(image.string()));
    // Runs while the file panel is open, after the upload click and before the chosen file is
    // returned. A is still listed afterwards, but in a new row, so the upload returns to a row
    // that no longer exists.
    dialogs.whileOpen([&] {
        // The rows change under the panel, and its own event loop deletes the old ones.
        Theme changed = model->draft();
        changed.visiblePlus = Theme::Strings{"A"};
        model->setDraft(changed);
        // Deferred deletions are not carried out by ordinary event processing at this nesting
        // level, so they are sent explicitly to make the old rows really go away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    dialogs.answerFiles({image});
    click(named<QPushButton>("uploadGraphic", graphicRow(editor.get(), "A")));
    settleEditor();
    // The picked image is dropped, not applied to the new row for the same PLU, and that row must
    // not be left showing a busy bar.
    EXPECT_FALSE(storedJson("T").contains("packageGraphics"));
    ASSERT_EQ(rows("PackageGraphicRow").size(), 1);
    EXPECT_FALSE(rows("PackageGraphicRow")[0]->findChild<QProgressBar*>("busy")->isVisible());
}

TEST_F(PackageLineupTest, AGraphicRowCentresItsNameAndPluBesideTheThumbnail) {
    host(ThemeBuilderSection::packageGraphics);
    QCoreApplication::processEvents();
    ASSERT_FALSE(rows("PackageGraphicRow").isEmpty());
    for (auto* row : rows("PackageGraphicRow")) {
        SCOPED_TRACE(row->property("plu").toString().toStdString());
        const QRect thumbnail = named("packageThumbnail", row)->geometry();
        const QRect name = named("packageName", row)->geometry();
        const QRect plu = named("pluLine", row)->geometry();
        // Only when the thumbnail is taller than both lines together is there spare height, and so
        // something for the centring to prove.
        ASSERT_GT(thumbnail.height(), name.height() + plu.height());
        // Together, at their own heights, not spread over the thumbnail's.
        EXPECT_EQ(name.height(), named("packageName", row)->sizeHint().height());
        EXPECT_EQ(plu.height(), named("pluLine", row)->sizeHint().height());
        // QRect::bottom() is top + height - 1, so lines that touch differ by 1, and the limit of 4
        // leaves at most three pixels between them.
        EXPECT_LE(plu.top() - name.bottom(), 4);
        // Middle of the two lines taken as one block. The tolerance of 2 absorbs integer rounding
        // in both midpoints.
        const int block = (name.top() + plu.bottom()) / 2;
        EXPECT_LE(std::abs(block - thumbnail.center().y()), 2);
    }
}

TEST_F(PackageLineupTest, UndecodableOrMissingGraphics) {
    Theme theme = themebuilder::defaultTheme();
    theme.packageGraphics = std::map<std::string, std::string>{{"A", "x.png"}, {"B", "gone.png"}};
    // The theme is created first because x.png goes into its folder, and hostStored() then loads
    // it without creating it again. "gone.png" is never written.
    service->createTheme("T", std::nullopt, theme);
    writeText(folder("T") / "x.png", "not an image");
    hostStored(ThemeBuilderSection::packageGraphics);
    const auto row = [&](const QString& plu) -> QWidget* {
        for (auto* found : rows("PackageGraphicRow")) {
            if (found->property("plu").toString() == plu) return found;
        }
        return nullptr;
    };
    // The file lookup finishes later, and the lambda searches the visible rows on each poll, so a
    // row rebuilt meanwhile is still found.
    ASSERT_TRUE(processEventsUntil([&] { return shown("replaceGraphic", row("A")); }));
    EXPECT_TRUE(shown("removeGraphic", row("A"))) << "the buttons follow the file, not the decoded image";
    EXPECT_TRUE(shown("uploadGraphic", row("B"))) << "a missing file";
    EXPECT_FALSE(shown("replaceGraphic", row("B")));
}

TEST_F(PackageLineupTest, StoreRefusalsReachTheModelError) {
    host(ThemeBuilderSection::packageGraphics, refusingTheme());
    for (const auto& refused : refusals()) {
        QWidget* target = graphicRow(editor.get(), refused.plu);
        ASSERT_NE(target, nullptr) << refused.plu.toStdString();
        dialogs.answerFiles({refused.file});
        click(named<QPushButton>("uploadGraphic", target));
        settleEditor();
        EXPECT_EQ(model->errorMessage(), refused.error);
        // Cleared so that the next round cannot pass on the error left by this one.
        model->setErrorMessage(std::nullopt);
        // Uses the row found before the upload, which works only because a refusal does not
        // rebuild the rows.
        EXPECT_TRUE(named<QPushButton>("uploadGraphic", target)->isEnabled()) << "the row stays as it was";
    }
}

// The same refusals as staff meet them: in the Theme Builder tab, as its alert.
TEST_F(PackageLineupTest, StoreRefusalsShowAsTheTabsThemeError) {
    store("T", "Tee", refusingTheme());
    open();
    tab->selectSection(ThemeBuilderSection::packageGraphics);
    settle();
    ASSERT_NE(tab->editor(), nullptr);
    for (const auto& refused : refusals()) {
        QWidget* target = graphicRow(tab->editor(), refused.plu);
        ASSERT_NE(target, nullptr) << refused.plu.toStdString();
        // Alerts add up over the loop, so each round checks for exactly one more than before.
        const auto before = dialogs.messages().size();
        // Two answers are queued: the file for the panel, then "OK" for the alert that follows the
        // refusal.
        dialogs.answerFiles({refused.file}).answerButton("OK");
        auto* upload = target->findChild<QPushButton*>("uploadGraphic");
        ASSERT_TRUE(upload && upload->isEnabled());
        upload->click();
        // The alert comes up only after the store has refused in the background, so having no
        // answers left shows that it was both raised and closed.
        ASSERT_TRUE(processEventsUntil([&] { return dialogs.unanswered() == 0; }));
        settle();
        ASSERT_EQ(dialogs.messages().size(), before + 1);
        EXPECT_EQ(dialogs.messages().back().title, "Theme error");
        EXPECT_EQ(dialogs.messages().back().text.toStdString(), refused.error);
        EXPECT_EQ(tab->model().errorMessage(), std::nullopt) << "OK clears the error";
        EXPECT_TRUE(upload->isEnabled()) << "the row stays as it was";
    }
}

}  // namespace package_lineup_test
}  // namespace mevo
