/*
 * Runs the tab's media section against real files: images per slot, the splash video, the carousel
 * and its timing, and drops onto a preview. The fixture makes small files in a folder of picked
 * files, queues dialog answers and clicks, then compares the stored theme and the theme's folder
 * with what the widgets show. Stored names are relative to that folder, so a check often needs
 * both the field and the file. Uploads and thumbnails can finish later than the click, which is
 * why settle() or a processEventsUntil() wait comes before such results are read.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include "ui/common/ElidedLabel.h"
#include "ui/themebuilder/ThemeBuilderTabFixture.h"
#include "ui/themebuilder/editor/ThemeImageUploader.h"

namespace mevo {
namespace media_artwork_section_test {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::processEventsUntil;

constexpr const char* kDropHint = "Drop image\nor click Choose\u2026";

// The tab on "Media & Artwork" of theme "Spring".
class MediaArtworkSectionTest : public ::testing::Test, protected testing::ThemeBuilderTabFixture {
protected:
    // Stores the theme, opens the tab and switches section. The ASSERT at the end leaves only this
    // helper, so the calling test runs on after a failure.
    void openSpring(const Theme& theme = themebuilder::defaultTheme()) {
        store("Spring", "Spring", theme);
        open();
        for (auto* button : tab->findChildren<QToolButton*>("sectionButton")) {
            if (button->property("section").toString() == "Media & Artwork") button->click();
        }
        settle();
        ASSERT_NE(find<QWidget>("MediaArtworkSection"), nullptr);
    }
    fs::path springFolder() { return folder("Spring"); }
    // A picked image of one colour.
    fs::path image(const std::string& name, const QColor& colour = Qt::red, QSize size = {16, 10}) {
        const auto file = home.path() / "picked" / name;
        fs::create_directories(file.parent_path());
        QImage made(size, QImage::Format_RGB32);
        made.fill(colour);
        // The extension picks the format, with anything other than .png written as JPEG. Tests
        // that compare exact colours use PNG, since JPEG is lossy.
        EXPECT_TRUE(made.save(QString::fromStdString(file.string()), name.ends_with(".png") ? "PNG" : "JPG"));
        return file;
    }
    fs::path movie(const std::string& name) {
        const auto file = home.path() / "picked" / name;
        // The literal is split because the f of ftyp is a hex digit and would be swallowed by the
        // \x18 escape. The explicit length of 12 is needed since the text begins with null
        // characters, which would otherwise end it at once.
        testing::writeBytes(file, std::string("\0\0\0\x18" "ftypmp42", 12));
        return file;
    }
    ThemeImageUploader* uploader(ThemeImageSlot slot) {
        for (auto* found : tab->findChildren<ThemeImageUploader*>("ThemeImageUploader")) {
            if (found->slot() == slot) return found;
        }
        ADD_FAILURE() << "no uploader " << rawValue(slot);
        return nullptr;
    }
    // A widget that does not exist and one that is hidden both give false.
    bool shownIn(QWidget* root, const char* name) {
        auto* widget = root->findChild<QWidget*>(name);
        return widget && widget->isVisibleTo(tab.get());
    }
    // The colour in the middle of the slot's preview, once drawn.
    QColor previewCentre(ThemeImageSlot slot) {
        auto* preview = uploader(slot)->findChild<QWidget*>("imagePreview");
        // Reads painted pixels. The image can load later than the change that asks for it, so
        // callers poll this.
        return preview->grab().toImage().pixelColor(preview->width() / 2, preview->height() / 2);
    }
    // Plays a drag onto the preview child. isTargeted() is read between the two events because the
    // drop ends the highlight, and acceptance is read from the event before settle() lets the
    // upload finish.
    void dropOn(ThemeImageUploader* target, const QList<QUrl>& urls, bool& entered, bool& dropped) {
        auto* preview = target->findChild<QWidget*>("imagePreview");
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(preview, &enter);
        entered = target->isTargeted();
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(preview, &drop);
        dropped = drop.isAccepted();
        settle();
    }
    std::vector<QString> errors() {
        std::vector<QString> out;
        for (const auto& message : dialogs.messages()) {
            if (message.title == "Theme error") out.push_back(message.text);
        }
        return out;
    }
    // Names come in the order in which the strip's tiles are found, which the tests compare with
    // the stored order.
    QStringList tileNames() {
        QStringList out;
        for (auto* tile : find<QWidget>("carouselStrip")->findChildren<QWidget*>("carouselTile")) {
            out << tile->property("fileName").toString();
        }
        return out;
    }
    QWidget* tile(const QString& name) {
        for (auto* found : find<QWidget>("carouselStrip")->findChildren<QWidget*>("carouselTile")) {
            if (found->property("fileName").toString() == name) return found;
        }
        ADD_FAILURE() << "no tile " << name.toStdString();
        return nullptr;
    }
    static bool showsImage(QWidget* tile) {
        return tile->findChild<QWidget*>("carouselThumbnail")->property("showsImage").toBool();
    }
    json springJson() { return storedJson("Spring"); }
    // The stored media fields, as theme.json holds them.
    json mediaFields() {
        // Absent keys stay absent in the copy, so comparing two results also notices a key that a
        // save added or dropped.
        const json stored = springJson();
        json out = json::object();
        for (const char* key : {"splashImagePath", "logoImagePath", "watermarkImagePath", "nudgeImagePath",
                                "screenImageFit", "splashVideoPath", "splashCarousel", "carouselIdleSeconds",
                                "carouselIntervalSeconds", "carouselTransition", "carouselFadeMs"}) {
            if (stored.contains(key)) out[key] = stored[key];
        }
        return out;
    }
};

TEST_F(MediaArtworkSectionTest, EachSlotTakesAChosenFileAndRemoveDeletesIt) {
    openSpring();
    auto* splash = uploader(ThemeImageSlot::splash);
    EXPECT_TRUE(shownIn(splash, "dropHint"));
    EXPECT_EQ(splash->findChild<QLabel*>("dropHint")->text(), kDropHint);
    EXPECT_FALSE(shownIn(splash, "removeButton"));

    const std::pair<ThemeImageSlot, const char*> slots[] = {{ThemeImageSlot::splash, "a.png"},
                                                            {ThemeImageSlot::logo, "b.jpg"},
                                                            {ThemeImageSlot::watermark, "c.jpeg"},
                                                            {ThemeImageSlot::nudge, "d.png"}};
    for (const auto& [slot, name] : slots) {
        SCOPED_TRACE(name);
        auto* target = uploader(slot);
        // The answer must be queued before the click opens the dialog.
        dialogs.answerFiles({image(name)});
        target->findChild<QPushButton*>("chooseButton")->click();
        settle();
        // this-> is needed because the local variable hides the fixture's stored().
        const auto stored = imageField(this->stored("Spring"), slot);
        ASSERT_TRUE(stored.has_value());
        EXPECT_TRUE(fs::is_regular_file(springFolder() / *stored));
        // The theme on disk is settled here, but the uploader may take over the new file later, so
        // this polls.
        ASSERT_TRUE(processEventsUntil([&] { return target->currentURL() == springFolder() / *stored; }));
        EXPECT_TRUE(shownIn(target, "removeButton"));
        ASSERT_TRUE(processEventsUntil([&] { return !shownIn(target, "dropHint"); }));

        target->findChild<QPushButton*>("removeButton")->click();
        settle();
        EXPECT_FALSE(imageField(this->stored("Spring"), slot).has_value());
        // Removing takes the file as well as the field, or the folder would collect images that
        // the theme no longer names.
        EXPECT_FALSE(fs::exists(springFolder() / *stored));
        ASSERT_TRUE(processEventsUntil([&] { return !target->currentURL(); }));
        EXPECT_FALSE(shownIn(target, "removeButton"));
        EXPECT_TRUE(shownIn(target, "dropHint"));
    }
    const auto& first = std::get<OpenFilesRequest>(dialogs.asked().front().request);
    EXPECT_EQ(first.title, "Choose Splash background");
    EXPECT_FALSE(first.allowsMultiple);
    // File dialogs can match patterns case-sensitively, so the upper-case form has to be listed
    // too.
    EXPECT_TRUE(first.nameFilters.join(" ").contains("*.JPEG"));
    EXPECT_TRUE(errors().empty());
}

TEST_F(MediaArtworkSectionTest, DropsTakeTheFirstLocalPngOrJpegOnly) {
    openSpring();
    auto* splash = uploader(ThemeImageSlot::splash);
    const QUrl pdf = QUrl::fromLocalFile(QString::fromStdString((home.path() / "picked" / "a.pdf").string()));
    const QUrl png = QUrl::fromLocalFile(QString::fromStdString(image("b.png").string()));
    const QUrl jpeg = QUrl::fromLocalFile(QString::fromStdString(image("C.JPG", Qt::blue).string()));
    struct Case {
        const char* what;
        QList<QUrl> urls;
        bool taken;
    };
    // The first url decides: a png behind a pdf is not looked for. The accepted case comes last
    // because it fills the slot, and the earlier ones expect it empty.
    const Case cases[] = {
        {"a pdf first", {pdf, png}, false},
        {"a web address", {QUrl("http://127.0.0.1/b.png")}, false},
        {"nothing", {}, false},
        {"an upper-case jpeg", {jpeg}, true},
    };
    for (const auto& [what, urls, taken] : cases) {
        SCOPED_TRACE(what);
        bool entered = false;
        bool dropped = false;
        dropOn(splash, urls, entered, dropped);
        // The highlight appears even for a drag that will be refused; the decision falls at the
        // drop.
        EXPECT_TRUE(entered);
        EXPECT_EQ(dropped, taken);
        EXPECT_FALSE(splash->isTargeted());
        EXPECT_EQ(stored("Spring").splashImagePath.has_value(), taken);
    }
    // C.JPG was stored with its extension in lower case.
    EXPECT_TRUE(stored("Spring").splashImagePath->ends_with(".jpg"));

    // Disabled by an unsaved edit: the hover still shows, the drop is refused.
    const std::string before = folderState("Spring");
    editWelcomeTitle("Unsaved");
    bool entered = false;
    bool dropped = false;
    dropOn(uploader(ThemeImageSlot::logo), {png}, entered, dropped);
    EXPECT_TRUE(entered);
    EXPECT_FALSE(dropped);
    EXPECT_EQ(folderState("Spring"), before);
    EXPECT_TRUE(errors().empty());
}

TEST_F(MediaArtworkSectionTest, UnsavedEditsBlockEveryFileChangeUntilSaved) {
    openSpring();
    const std::string before = folderState("Spring");
    editWelcomeTitle("Unsaved");
    QCoreApplication::processEvents();
    // Image slots are blocked by disabling their buttons, whereas video and carousel still open
    // their dialog and then refuse with an alert.
    for (const ThemeImageSlot slot : kThemeImageSlots) {
        EXPECT_FALSE(uploader(slot)->findChild<QPushButton*>("chooseButton")->isEnabled()) << rawValue(slot);
    }
    EXPECT_TRUE(shown("unsavedImagesNotice"));
    EXPECT_EQ(find<QLabel>("unsavedImagesNotice")->text(),
              "Save your color/copy edits before uploading or removing images.");

    // Two answers in a row: the first goes to the file dialog, the second to the alert. Once none
    // is left unanswered, both have been asked.
    dialogs.answerFiles({movie("loop.mp4")}).answerButton("OK");
    click("videoUploadButton");
    ASSERT_TRUE(processEventsUntil([&] { return dialogs.unanswered() == 0; }));
    // The first refusal ends the run: one alert, not one per file.
    dialogs.answerFiles({image("1.png"), image("2.png"), image("3.png")}).answerButton("OK");
    click("carouselAddTile");
    ASSERT_TRUE(processEventsUntil([&] { return dialogs.unanswered() == 0; }));
    settle();
    EXPECT_EQ(errors(), (std::vector<QString>{"Save or discard your edits before uploading a video.",
                                              "Save or discard your edits before uploading a carousel image."}));
    EXPECT_EQ(folderState("Spring"), before);
    EXPECT_FALSE(shown("carouselUploadProgress"));

    click("saveButton");
    for (const ThemeImageSlot slot : kThemeImageSlots) {
        EXPECT_TRUE(uploader(slot)->findChild<QPushButton*>("chooseButton")->isEnabled()) << rawValue(slot);
    }
    EXPECT_FALSE(shown("unsavedImagesNotice"));
}

TEST_F(MediaArtworkSectionTest, FitAndCarouselTimingShowTheirDefaultsAndStoreOnlyChanges) {
    openSpring();
    auto* idle = find<QSpinBox>("carouselIdleStepper");
    auto* interval = find<QSpinBox>("carouselIntervalStepper");
    auto* transition = find<QComboBox>("carouselTransitionPicker");
    auto* fade = find<QSpinBox>("carouselFadeStepper");
    EXPECT_EQ(idle->text(), "30s idle");
    EXPECT_EQ(interval->text(), "5s");
    EXPECT_EQ(transition->currentText(), "Cross-fade");
    EXPECT_EQ(fade->text(), "0.9s");
    EXPECT_FALSE(tab->model().hasUnsavedChanges());

    // One step is 5 seconds, so 30 becomes 35; the step back reaches the default again, and a
    // default is stored by leaving the key out.
    idle->stepUp();
    EXPECT_EQ(idle->text(), "35s idle");
    click("saveButton");
    EXPECT_EQ(springJson()["carouselIdleSeconds"], 35);
    idle->stepDown();
    click("saveButton");
    EXPECT_FALSE(springJson().contains("carouselIdleSeconds"));

    // The spin box counts milliseconds and shows seconds: 4000 reads 4.0s, and 900, the default,
    // clears the stored value.
    fade->setValue(fade->minimum());
    EXPECT_EQ(fade->text(), "0.2s");
    fade->setValue(fade->maximum());
    EXPECT_EQ(fade->text(), "4.0s");
    EXPECT_EQ(tab->model().draft().carouselFadeMs, 4000);
    fade->setValue(900);
    EXPECT_FALSE(tab->model().draft().carouselFadeMs.has_value());

    transition->setCurrentIndex(transition->findText("Ken Burns"));
    // setCurrentIndex() does not emit activated(), which QComboBox reserves for the user's own
    // choice, so the test emits it by hand.
    Q_EMIT transition->activated(transition->currentIndex());
    auto* fit = find<QWidget>("imageFitPicker");
    const auto segment = [&](const QString& title) -> QToolButton* {
        for (auto* button : fit->findChildren<QToolButton*>("segment")) {
            if (button->text() == title) return button;
        }
        return nullptr;
    };
    // Contain is the default: it starts checked, and choosing it again removes the key.
    EXPECT_TRUE(segment("Contain \u2014 show full artwork")->isChecked());
    segment("Cover \u2014 fill screen")->click();
    click("saveButton");
    EXPECT_EQ(springJson()["carouselTransition"], "kenburns");
    EXPECT_EQ(springJson()["screenImageFit"], "cover");
    segment("Contain \u2014 show full artwork")->click();
    click("saveButton");
    EXPECT_FALSE(springJson().contains("screenImageFit"));
}

TEST_F(MediaArtworkSectionTest, StoredMediaValuesOpenCleanAndSurviveASave) {
    Theme theme = themebuilder::defaultTheme();
    // The test writes no files for these names; opening and saving must keep them all the same.
    theme.splashImagePath = "splash_1.png";
    theme.logoImagePath = "logo_1.png";
    theme.watermarkImagePath = "watermark_1.png";
    theme.nudgeImagePath = "nudge_1.png";
    // Neither "stretch" here nor "wipe" below matches a choice the controls offer, so the picker
    // checks no segment and the combo box index is -1. Neither may be replaced by a default on
    // save.
    theme.screenImageFit = "stretch";
    theme.splashVideoPath = "splashvideo_1.mp4";
    theme.splashCarousel = Theme::Strings{"carousel_1.png", "carousel_2.png"};
    theme.carouselIdleSeconds = 2;
    theme.carouselIntervalSeconds = 7;
    theme.carouselTransition = "wipe";
    theme.carouselFadeMs = 1500;
    openSpring(theme);
    EXPECT_FALSE(tab->model().hasUnsavedChanges());
    EXPECT_EQ(find<QSpinBox>("carouselIntervalStepper")->text(), "7s");
    EXPECT_EQ(find<QSpinBox>("carouselFadeStepper")->text(), "1.5s");
    EXPECT_EQ(find<QComboBox>("carouselTransitionPicker")->currentIndex(), -1);
    for (auto* segment : find<QWidget>("imageFitPicker")->findChildren<QToolButton*>("segment")) {
        EXPECT_FALSE(segment->isChecked()) << segment->text().toStdString();
    }
    EXPECT_EQ(tileNames(), (QStringList{"carousel_1.png", "carousel_2.png"}));
    EXPECT_EQ(find<ElidedLabel>("videoNameLabel")->text(), "splashvideo_1.mp4");

    const json before = mediaFields();
    // All eleven keys have to be present, or the comparisons below would pass over a lost one.
    ASSERT_EQ(before.size(), 11u);
    finish(tab->model().save());
    EXPECT_EQ(mediaFields(), before);
    // Another edit saved keeps the values no control could show.
    find<QSpinBox>("carouselIntervalStepper")->stepUp();
    click("saveButton");
    json after = mediaFields();
    EXPECT_EQ(after["carouselIntervalSeconds"], 8);
    // Undoing the one intended change in the copy lets a single comparison cover the other ten
    // keys.
    after["carouselIntervalSeconds"] = 7;
    EXPECT_EQ(after, before);
}

TEST_F(MediaArtworkSectionTest, CarouselFilesLandInChooserOrderAndTrashRemovesEntriesOnly) {
    openSpring();
    EXPECT_TRUE(tileNames().isEmpty());
    // The names are in neither alphabetical nor reverse order, and the images differ in size and
    // colour, so a sorted or mixed-up upload is noticed.
    const std::vector<fs::path> chosen{image("3.png", Qt::red, {30, 20}), image("1.jpg", Qt::green, {20, 30}),
                                       image("2.png", Qt::blue, {10, 10})};
    dialogs.answerFiles(chosen);
    click("carouselAddTile");
    ASSERT_TRUE(processEventsUntil([&] { return !shown("carouselUploadProgress"); }));
    settle();
    const auto carousel = stored("Spring").splashCarousel.value_or(Theme::Strings{});
    ASSERT_EQ(carousel.size(), 3u);
    for (std::size_t index = 0; index < 3; ++index) {
        // Equal bytes show both that the order held and that files are copied without re-encoding.
        EXPECT_EQ(readFile(springFolder() / carousel[index]), readFile(chosen[index])) << index;
    }
    const auto& panel = std::get<OpenFilesRequest>(dialogs.asked().back().request);
    EXPECT_TRUE(panel.allowsMultiple);

    // A missing file and a name leading out of the folder show the placeholder.
    const fs::path beside = springFolder().parent_path() / "x.png";
    QImage outside(8, 8, QImage::Format_RGB32);
    outside.fill(Qt::yellow);
    outside.save(QString::fromStdString(beside.string()));
    const auto besideBytes = readFile(beside);
    Theme draft = tab->model().draft();
    draft.splashCarousel->push_back("gone.png");
    draft.splashCarousel->push_back("../x.png");
    // Saving through the service goes past the model, which therefore has to select the theme
    // again to see the two added names.
    service->saveTheme(draft, "Spring");
    finish(tab->model().select("Spring"));
    settle();
    QStringList expected;
    for (const auto& name : carousel) expected << QString::fromStdString(name);
    expected << "gone.png" << "../x.png";
    ASSERT_EQ(tileNames(), expected);
    // Waiting for real thumbnails first matters: before that, good tiles may lack their image too,
    // and the two checks below would prove nothing.
    ASSERT_TRUE(processEventsUntil([&] { return showsImage(tile(expected[0])) && showsImage(tile(expected[2])); }));
    EXPECT_FALSE(showsImage(tile("gone.png")));
    EXPECT_FALSE(showsImage(tile("../x.png")));

    for (const auto& name : expected) {
        // The tile is looked up again for each name because the strip changes after a removal.
        tile(name)->findChild<QToolButton*>("carouselRemoveButton")->click();
        settle();
        EXPECT_FALSE(tileNames().contains(name)) << name.toStdString();
    }
    // An emptied list and a missing one are both accepted.
    EXPECT_FALSE(stored("Spring").splashCarousel.value_or(Theme::Strings{}).size());
    // The carousel's own copies are deleted with their entries, whereas removing ../x.png drops
    // the name and leaves the file outside the folder untouched.
    for (const auto& name : carousel) EXPECT_FALSE(fs::exists(springFolder() / name));
    EXPECT_EQ(readFile(beside), besideBytes);
    EXPECT_TRUE(errors().empty());
}

TEST_F(MediaArtworkSectionTest, StoreRefusalsShowInTheThemeErrorAlert) {
    openSpring();
    testing::writeBytes(home.path() / "picked" / "anim.gif", "GIF89a");
    dialogs.answerFiles({home.path() / "picked" / "anim.gif"}).answerButton("OK");
    click("carouselAddTile");
    ASSERT_TRUE(processEventsUntil([&] { return dialogs.unanswered() == 0; }));
    dialogs.answerFiles({movie("clip.avi")}).answerButton("OK");
    click("videoUploadButton");
    ASSERT_TRUE(processEventsUntil([&] { return dialogs.unanswered() == 0; }));
    EXPECT_EQ(errors(),
              (std::vector<QString>{"Failed to write theme data: Unsupported file type '.gif'. Allowed: png, jpg, jpeg.",
                                    "Failed to write theme data: Unsupported file type '.avi'. Allowed: mp4, mov, m4v."}));
    // Alerts are counted among the requests: file dialog, alert, then at index 2 the video dialog.
    const auto& video = std::get<OpenFilesRequest>(dialogs.asked()[2].request);
    EXPECT_TRUE(video.nameFilters.join(" ").contains("*.M4V"));

    // A good video: its name replaces the upload button until removed.
    dialogs.answerFiles({movie("loop.mp4")});
    click("videoUploadButton");
    const auto stored = this->stored("Spring").splashVideoPath;
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(find<ElidedLabel>("videoNameLabel")->text(), QString::fromStdString(*stored));
    EXPECT_TRUE(shown("videoReplaceButton"));
    EXPECT_FALSE(shown("videoUploadButton"));
    click("videoRemoveButton");
    EXPECT_FALSE(this->stored("Spring").splashVideoPath.has_value());
    EXPECT_FALSE(fs::exists(springFolder() / *stored));
    EXPECT_TRUE(shown("videoUploadButton"));
}

TEST_F(MediaArtworkSectionTest, HeldUploadsShowTheirProgress) {
    openSpring();
    EXPECT_FALSE(shown("mediaBusyIndicator"));
    // Background work now waits until released, which freezes the upload at points where the
    // progress can be read.
    held.hold();
    dialogs.answerFiles({image("1.png"), image("2.png"), image("3.png")});
    // Clicked on the widget itself, without waiting for the work it starts, which is being held.
    find<QAbstractButton>("carouselAddTile")->click();
    auto* progress = find<QLabel>("carouselUploadProgress");
    EXPECT_EQ(progress->text(), "Uploading 1 of 3\u2026");
    // One upload may need more than one held job, so jobs are let go singly until the second file
    // starts. The limit of 50 rounds ends the loop if that never happens, and the ASSERT after it
    // then fails.
    for (int step = 0; step < 50 && progress->text() != "Uploading 2 of 3\u2026"; ++step) {
        if (held.heldCount() > 0) held.releaseFirst();
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(progress->text(), "Uploading 2 of 3\u2026");
    EXPECT_TRUE(shown("carouselUploadProgress"));
    EXPECT_TRUE(shown("mediaBusyIndicator"));
    EXPECT_FALSE(find<QAbstractButton>("carouselAddTile")->isEnabled());
    held.releaseAll();
    ASSERT_TRUE(processEventsUntil([&] { return !shown("carouselUploadProgress"); }));
    settle();
    EXPECT_FALSE(shown("mediaBusyIndicator"));
    EXPECT_EQ(stored("Spring").splashCarousel.value_or(Theme::Strings{}).size(), 3u);

    held.hold();
    dialogs.answerFiles({movie("loop.mp4")});
    find<QAbstractButton>("videoUploadButton")->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown("mediaBusyIndicator"));
    held.releaseAll();
    settle();
    EXPECT_FALSE(shown("mediaBusyIndicator"));
}

TEST_F(MediaArtworkSectionTest, AnImageRewrittenUnderItsNameShowsItsNewContent) {
    openSpring();
    dialogs.answerFiles({image("red.png", Qt::red)});
    uploader(ThemeImageSlot::splash)->findChild<QPushButton*>("chooseButton")->click();
    settle();
    // PNG keeps the colour exact, so plain equality works for the painted pixel.
    ASSERT_TRUE(processEventsUntil([&] { return previewCentre(ThemeImageSlot::splash) == QColor(Qt::red); }));
    // Rewritten in place (a sync or another program), then the cache reloads for another slot.
    const fs::path stored = springFolder() / *this->stored("Spring").splashImagePath;
    QImage blue(32, 20, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(QString::fromStdString(stored.string()), "PNG"));
    // Uploading for another slot makes the cache reload. The splash file kept its name, so a cache
    // that went by name alone would go on showing red.
    dialogs.answerFiles({image("logo.png")});
    uploader(ThemeImageSlot::logo)->findChild<QPushButton*>("chooseButton")->click();
    settle();
    EXPECT_TRUE(processEventsUntil([&] { return previewCentre(ThemeImageSlot::splash) == QColor(Qt::blue); }));
}

TEST_F(MediaArtworkSectionTest, ALongVideoNameIsShortenedInTheMiddle) {
    Theme theme = themebuilder::defaultTheme();
    // 12 + 44 + 4 characters make 60.
    const std::string name = "splashvideo_" + std::string(44, 'a') + ".mp4";
    ASSERT_EQ(name.size(), 60u);
    theme.splashVideoPath = name;
    openSpring(theme);
    auto* label = find<ElidedLabel>("videoNameLabel");
    // Narrowed until the name no longer fits.
    for (int width = 1400; width > 400 && label->shownText() == label->text(); width -= 20) {
        tab->resize(width, 700);
        QCoreApplication::processEvents();
    }
    const QString shownText = label->shownText();
    EXPECT_GT(shownText.size(), 12);
    EXPECT_NE(shownText, QString::fromStdString(name));
    // Both ends stay readable around the ellipsis, while the tooltip has the whole name.
    EXPECT_TRUE(shownText.contains(QChar(0x2026)));
    EXPECT_TRUE(shownText.startsWith("splash"));
    EXPECT_TRUE(shownText.endsWith(".mp4"));
    EXPECT_EQ(label->toolTip(), QString::fromStdString(name));
}

}  // namespace media_artwork_section_test
}  // namespace mevo
