#include <gtest/gtest.h>

#include <QColorDialog>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "support/TempHome.h"
#include "ui/common/QtDialogPresenter.h"
#include "ui/support/ScriptedDialogPresenter.h"
#include "ui/support/TestApplication.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

class QtDialogPresenterTest : public ::testing::Test {
protected:
    // Runs `act` on the modal dialog once it is up (bounded: a dialog that never opens fails).
    template <typename Dialog>
    static void whenOpen(std::function<void(Dialog*)> act, int attemptsLeft = 2000) {
        // A timer is the way in because the test thread is about to be blocked by the modal
        // dialog, whose event loop still fires timers. Each failed look schedules another one 5 ms
        // later, so 2000 retries give a dialog at least 10 seconds to appear.
        QTimer::singleShot(5, [act = std::move(act), attemptsLeft] {
            // The cast gives null both when nothing is modal and when the modal widget is of
            // another type, and either case simply leads to another try.
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (dialog && dialog->isVisible()) {
                act(dialog);
            } else if (attemptsLeft == 0) {
                ADD_FAILURE() << "no dialog opened";
            } else {
                whenOpen(act, attemptsLeft - 1);
            }
        });
    }

    testing::TestApplication app;
    testing::TempHome home;
    QtDialogPresenter presenter;
};

TEST_F(QtDialogPresenterTest, AMessageAnswersTheButtonPressedAndKeepsOutsideTextPlain) {
    // The theme name carries markup on purpose: if the text were treated as rich text, the tags
    // would vanish and Winter would turn bold.
    const MessageRequest request{QMessageBox::Warning,
                                 "Delete theme?",
                                 "\"<b>Winter</b>\" and all its files will be removed.",
                                 {{"Delete", QMessageBox::DestructiveRole}, {"Cancel", QMessageBox::RejectRole}}};
    QStringList shownButtons;
    QString shownText;
    // Capturing locals by reference works because message does not return until the box has
    // closed, so they are still alive when this runs.
    whenOpen<QMessageBox>([&](QMessageBox* box) {
        for (auto* button : box->buttons()) shownButtons << button->text();
        // The box keeps its text in a label of its own, so the labels are searched by content; the
        // match on "Winter" passes over the others, such as the icon.
        for (auto* label : box->findChildren<QLabel*>()) {
            if (label->text().contains("Winter")) {
                shownText = label->text();
                EXPECT_EQ(label->textFormat(), Qt::PlainText);
            }
        }
        EXPECT_EQ(box->windowTitle(), "Delete theme?");
        for (auto* button : box->buttons()) {
            if (button->text() == "Delete") button->click();
        }
    });
    EXPECT_EQ(presenter.message(nullptr, request), "Delete");
    EXPECT_EQ(shownText, "\"<b>Winter</b>\" and all its files will be removed.");
    EXPECT_TRUE(shownButtons.contains("Delete"));
    EXPECT_TRUE(shownButtons.contains("Cancel"));

    // Closing it is its cancel button; an alert without buttons has "OK".
    whenOpen<QMessageBox>([](QMessageBox* box) { box->reject(); });
    // Rejecting the box presses no button, yet the answer is still a text from the request: that
    // of the button with the reject role.
    EXPECT_EQ(presenter.message(nullptr, request), "Cancel");
    whenOpen<QMessageBox>([](QMessageBox* box) {
        ASSERT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->buttons().front()->text(), "OK");
        box->buttons().front()->click();
    });
    // An empty button list must still give the user a way out, and the answer names the button
    // that was added.
    EXPECT_EQ(presenter.message(nullptr, {QMessageBox::Warning, "Theme error", "Bad", {}}), "OK");
}

// A button may name a kiosk: its "&" shows, marks no shortcut, and the answer is the text asked.
TEST_F(QtDialogPresenterTest, AButtonTextWithAnAmpersandShowsItAndAnswersAsAsked) {
    const MessageRequest request{QMessageBox::Warning,
                                 "Unpair?",
                                 "",
                                 {{"Unpair K&1", QMessageBox::DestructiveRole}, {"Cancel", QMessageBox::RejectRole}}};
    QString shown;
    whenOpen<QMessageBox>([&](QMessageBox* box) {
        for (auto* button : box->buttons()) {
            if (!button->text().startsWith("Unpair")) continue;
            shown = button->text();
            button->click();
        }
    });
    EXPECT_EQ(presenter.message(nullptr, request), "Unpair K&1");
    // Qt draws "&&" as one ampersand, whereas a single one in "K&1" would be hidden and make 1 the
    // shortcut. The doubling stays inside the dialog: the answer above is the original "Unpair
    // K&1", so callers can compare it with what they asked.
    EXPECT_EQ(shown, "Unpair K&&1");
    EXPECT_TRUE(QKeySequence::mnemonic(shown).isEmpty());
}

TEST_F(QtDialogPresenterTest, AFolderChooserOffersFoldersOnlyWithItsTexts) {
    const fs::path start = home.path() / "start";
    // The folder is created beforehand because the chooser has to select an existing directory.
    fs::create_directories(start / "Artwork");
    FolderChooser request{"Import Screen Artwork Folder", "Choose a folder of kiosk screen images.", "Import", start,
                          false};
    whenOpen<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Import Screen Artwork Folder");
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
        // The request's last field is false here, so the dialog is read-only and offers no way to
        // create a folder; the second half sets it to true and expects the opposite.
        EXPECT_TRUE(dialog->testOption(QFileDialog::ReadOnly));
        EXPECT_EQ(dialog->labelText(QFileDialog::Accept), "Import");
        // The explanatory text is found by object name, so renaming that label in the presenter
        // breaks this lookup.
        auto* message = dialog->findChild<QLabel*>("dialogMessage");
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->text(), "Choose a folder of kiosk screen images.");
        EXPECT_EQ(fs::path(dialog->directory().absolutePath().toStdString()), start);
        dialog->selectFile(QString::fromStdString((start / "Artwork").string()));
        // accept is protected in QFileDialog but public in QDialog. The cast makes it callable,
        // and the virtual call still runs the file dialog's own version with its checks on the
        // selection.
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(presenter.chooseFolder(nullptr, request), start / "Artwork");

    whenOpen<QFileDialog>([](QFileDialog* dialog) {
        EXPECT_FALSE(dialog->testOption(QFileDialog::ReadOnly));
        dialog->reject();
    });
    // Changed after the action is scheduled but before the dialog is built, which is early enough
    // since the presenter reads the request when it is called.
    request.canCreateFolders = true;
    // Cancelling yields no value at all, so a caller cannot mistake it for an empty path.
    EXPECT_EQ(presenter.chooseFolder(nullptr, request), std::nullopt);
}

TEST_F(QtDialogPresenterTest, OpenAndSavePanelsCarryTheirFiltersAndProposedName) {
    const fs::path bundle = home.path() / "Winter.zemakiosktheme";
    // The mode is ExistingFile, so accepting needs a real file on disk; its contents do not matter
    // here.
    std::ofstream(bundle) << "x";
    whenOpen<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Import Theme Bundle");
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(dialog->nameFilters(), QStringList{"Theme bundle (*.zemakiosktheme *.zip)"});
        EXPECT_EQ(dialog->labelText(QFileDialog::Accept), "Use");
        dialog->selectFile(QString::fromStdString(bundle.string()));
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(presenter.openFiles(nullptr, {"Import Theme Bundle", {"Theme bundle (*.zemakiosktheme *.zip)"}, false,
                                            home.path(), "Use"}),
              std::vector<fs::path>{bundle});

    whenOpen<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->windowTitle(), "Export Theme");
        // The proposed name has to be selected before the user types anything, so accepting at
        // once is enough to save under it.
        ASSERT_EQ(dialog->selectedFiles().size(), 1);
        EXPECT_EQ(fs::path(dialog->selectedFiles().front().toStdString()).filename(), "Winter.zemakiosktheme");
        static_cast<QDialog*>(dialog)->accept();
    });
    // The start folder exists before the save dialog opens, so the dialog can begin there and the
    // result is that folder joined with the proposed name.
    fs::create_directories(home.path() / "out");
    const auto saved =
        presenter.saveFile(nullptr, {"Export Theme", "Winter.zemakiosktheme", {}, home.path() / "out", true});
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, home.path() / "out" / "Winter.zemakiosktheme");
}

TEST_F(QtDialogPresenterTest, TheColourPickerIsOpaqueAndReportsEveryColourShown) {
    std::vector<QColor> heard;
    whenOpen<QColorDialog>([](QColorDialog* dialog) {
        EXPECT_FALSE(dialog->testOption(QColorDialog::ShowAlphaChannel));
        EXPECT_TRUE(dialog->testOption(QColorDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog->currentColor(), QColor("#102030"));
        // Two changes before accepting show that intermediate colours are reported as they appear,
        // not just the final one.
        dialog->setCurrentColor(QColor("#FF0000"));
        dialog->setCurrentColor(QColor("#00FF00"));
        static_cast<QDialog*>(dialog)->accept();
    });
    const auto chosen = presenter.chooseColor(nullptr, {"Primary", QColor("#102030")},
                                              [&](const QColor& colour) { heard.push_back(colour); });
    EXPECT_EQ(chosen, QColor("#00FF00"));
    // The starting colour #102030 is missing from the list: opening the dialog is not reported as
    // a change, so a live preview is not triggered by it.
    EXPECT_EQ(heard, (std::vector<QColor>{QColor("#FF0000"), QColor("#00FF00")}));

    whenOpen<QColorDialog>([](QColorDialog* dialog) { dialog->reject(); });
    // No value tells the caller to go back to the colour it had, which differs from accepting the
    // starting colour unchanged. The call also takes an empty callback.
    EXPECT_EQ(presenter.chooseColor(nullptr, {"Primary", QColor("#102030")}, {}), std::nullopt);
}

TEST(ScriptedDialogPresenterTest, AnswersInOrderAndRecordsWhatWasAsked) {
    testing::TestApplication app;
    testing::ScriptedDialogPresenter script;
    // The answers are used up in this order, so it has to match the order of the calls below:
    // message, folder, colour. The second argument for the colour lists what the picker pretends
    // to show before it closes.
    script.answerButton("Delete").answerPath(std::nullopt).answerColor(QColor("#00FF00"), {QColor("#FF0000")});
    const MessageRequest question{QMessageBox::Warning,
                                  "Delete theme?",
                                  "sure?",
                                  {{"Delete", QMessageBox::DestructiveRole}, {"Cancel", QMessageBox::RejectRole}}};
    EXPECT_EQ(script.message(nullptr, question), "Delete");
    EXPECT_EQ(script.chooseFolder(nullptr, FolderChooser{"Import Screen Artwork Folder", "", "", {}, false}), std::nullopt);
    std::vector<QColor> heard;
    EXPECT_EQ(script.chooseColor(nullptr, {"Primary", Qt::black}, [&](const QColor& c) { heard.push_back(c); }),
              QColor("#00FF00"));
    // Only the listed preview colour is heard; the final answer #00FF00 comes back as the return
    // value alone.
    EXPECT_EQ(heard, std::vector<QColor>{QColor("#FF0000")});
    ASSERT_EQ(script.asked().size(), 3u);
    // Requests of different kinds share one list, and std::get throws if entry 1 is not a folder
    // request, so this checks the kind as well as the title.
    EXPECT_EQ(std::get<FolderChooser>(script.asked()[1].request).title, "Import Screen Artwork Folder");
    // Three dialogs were asked for but just one was a message, so this list is a filtered view of
    // the full record.
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages().front().text, "sure?");
    // A leftover answer would mean the code under test asked fewer questions than the script
    // expected.
    EXPECT_EQ(script.unanswered(), 0u);
}

}  // namespace
}  // namespace mevo
