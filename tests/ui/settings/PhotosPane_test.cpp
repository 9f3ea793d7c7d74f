/*
 * Drives the photos settings pane inside a ConfigurationView and checks what its pickers show, how
 * the date preview follows typing, and what a save stores. Each test calls open() first: it builds
 * a desktop from a JSON settings object, then the view, and sets the pane pointer that the lookups
 * search from. Tests act on child widgets found by object name and read results back from those
 * widgets, the view's model or AppSettings.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "platform/LocaleFormat.h"
#include "state/AppSettings.h"
#include "state/BookmarkService.h"
#include "state/ConfigurationInitialState.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/ElidedLabel.h"
#include "ui/settings/ConfigurationModel.h"
#include "ui/settings/ConfigurationView.h"
#include "ui/settings/PhotosPane.h"
#include "ui/pane/PaneContext.h"
#include "ui/support/DesktopFixture.h"
#include "ui/support/ShowCount.h"

namespace mevo::photos_pane_test {

using nlohmann::json;
using testing::processEventsUntil;

class PhotosPaneTest : public ::testing::Test {
protected:
    // Declared before view, so it is destroyed after it: the view is built from this desktop's
    // context.
    std::unique_ptr<testing::DesktopFixture> desktop;
    std::unique_ptr<ConfigurationView> view;
    // Not owned here. It belongs to the current view, so open() sets it again after each rebuild.
    PhotosPane* pane = nullptr;

    // A test may call this repeatedly, as the width cases do. It returns void because ASSERT_NE
    // needs a void function.
    void open(json settings = json::object()) {
        view.reset();
        desktop.reset();  // one application at a time
        desktop = std::make_unique<testing::DesktopFixture>(settings);
        const auto& services = *desktop->context().services;
        view = std::make_unique<ConfigurationView>(PaneContext::from(desktop->context()),
                                                   loadConfigurationInitialState(*services.settings, services.bookmarks.get()));
        view->setSavedShownFor(200);
        view->resize(900, 700);
        view->show();
        view->selectPane(SettingsPane::photos);
        pane = qobject_cast<PhotosPane*>(view->page(SettingsPane::photos));
        ASSERT_NE(pane, nullptr);
    }
    template <typename T>
    T* find(const char* name) const {
        return pane->findChild<T*>(name);
    }
    QComboBox* quality() const { return find<QComboBox>("qualityPicker"); }
    QString preview() const { return find<ElidedLabel>("datePreview")->text(); }
};

TEST_F(PhotosPaneTest, TheQualityPickerShowsTheStoredWidth) {
    struct Case {
        json stored;
        const char* selected;
        int choices;
    };
    // 1920 and 0 are among the five standard choices. 2048 is not, so it is added as a sixth,
    // marked as current.
    for (const auto& c : {Case{json(), "1920 px (recommended)", 5}, Case{2048, "2048 px (current)", 6},
                          Case{0, "Full size (original)", 5}}) {
        // A null case leaves the key out of the settings, which tests the default, rather than
        // storing a null.
        open(c.stored.is_null() ? json::object() : json{{"previewMaxWidth", c.stored}});
        EXPECT_EQ(quality()->currentText(), c.selected);
        EXPECT_EQ(quality()->count(), c.choices);
    }
    quality()->setCurrentIndex(2);
    // setCurrentIndex() does not emit activated(), which Qt reserves for a user's choice, so the
    // test emits it.
    Q_EMIT quality()->activated(2);
    EXPECT_EQ(view->model().fields().previewMaxWidth, 2560);
}

TEST_F(PhotosPaneTest, TheDatePreviewFollowsThePatternAsTyped) {
    open({{"imageSearchScope", "bogus"}});
    EXPECT_EQ(find<QComboBox>("scopePicker")->currentText(), "Today, then all days");
    auto* field = find<QLineEdit>("dateFormatField");
    const auto now = desktop->model().now();
    field->clear();
    // Key events edit the field as a user would, so textEdited fires for each character; clear()
    // and setText() do not emit it.
    QTest::keyClicks(field, "yyyy/MM/dd");
    EXPECT_EQ(preview(), "\u2192 " + QString::fromStdString(LocaleDateFormatter("yyyy/MM/dd").format(now)));
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(preview(), "\u2192 ");
    // An unclosed quote and a run of 1000 letters: just the arrow prefix is checked, whatever the
    // formatter makes of them.
    for (const std::string& pattern : {std::string("'abc"), std::string(1000, 'y')}) {
        field->setText(QString::fromStdString(pattern));
        Q_EMIT field->textEdited(field->text());
        EXPECT_TRUE(preview().startsWith("\u2192 ")) << pattern.size();
    }

    // A long pattern typed key by key: the preview keeps up to the last key, shortened to its
    // row, and the window keeps its width.
    const int width = view->width();
    field->clear();
    // 11 characters repeated 91 times make 1001, and the field must hold them uncut.
    const QString longPattern = QString("yyyy-MM-dd ").repeated(91);
    QTest::keyClicks(field, longPattern);
    EXPECT_EQ(field->text(), longPattern);
    // text() gives the whole string even when the label draws it shortened, so the width is
    // checked separately below.
    EXPECT_EQ(preview(), "\u2192 " + QString::fromStdString(LocaleDateFormatter(longPattern.toStdString()).format(now)));
    EXPECT_EQ(view->width(), width);
    EXPECT_LE(find<ElidedLabel>("datePreview")->width(), field->parentWidget()->width());
}

TEST_F(PhotosPaneTest, SaveStoresThePicks) {
    open();
    // Index 4 is the full-size choice, which is stored as width 0.
    quality()->setCurrentIndex(4);
    Q_EMIT quality()->activated(4);
    auto* field = find<QLineEdit>("dateFormatField");
    field->setText("yyyy-MM-dd");
    Q_EMIT field->textEdited(field->text());
    auto* scope = find<QComboBox>("scopePicker");
    scope->setCurrentIndex(2);
    Q_EMIT scope->activated(2);
    find<QCheckBox>("favoriteModeSwitch")->click();
    // Created before the save, so that a brief showing of the label is still counted.
    const testing::ShowCount saved(view->findChild<QWidget*>("SavedLabel"));
    view->requestSave();
    ASSERT_TRUE(processEventsUntil([&] { return saved.count() > 0; }));
    auto& settings = *desktop->context().services->settings;
    EXPECT_EQ(settings.previewMaxWidth(), 0);
    EXPECT_EQ(settings.imageDateFolderFormat(), "yyyy-MM-dd");
    EXPECT_EQ(settings.imageSearchScope(), ImageSearchScope::all);
    EXPECT_TRUE(settings.favoriteModeEnabled());
}

}  // namespace mevo::photos_pane_test
