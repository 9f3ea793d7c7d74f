/*
 * Owns at most one main window and runs it from opening to closing. open() reuses a living window
 * or builds one, and the QPointer falls to null when a closed window deletes itself, which is how
 * the next open() knows to build again. Without a tray, the close button goes through a question
 * whose answer arrives later.
 */
#include "ui/MainWindowHost.h"

#include <QMessageBox>
#include <QPushButton>

#include "platform/Version.h"
#include "state/AppSettings.h"
#include "ui/WindowScreenPositioner.h"
#include "ui/lockdown/KioskLockdownController.h"

namespace mevo {

MainWindowHost::MainWindowHost(Setup setup, QObject* parent) : QObject(parent), setup_(std::move(setup)) {
    setObjectName("MainWindowHost");
}

// The window is made without a parent, so nothing else would delete it with the host. If it has
// already gone, this deletes null, which does nothing.
MainWindowHost::~MainWindowHost() { delete window_.data(); }

void MainWindowHost::open() {
    // Noted before the build, since window_ is no longer null when the later steps ask. A window
    // that already existed keeps the place staff gave it.
    const bool fresh = !window_;
    if (fresh) {
        MainWindow::CloseGuard guard;
        if (!setup_.trayAvailable) guard = [this](MainWindow& window) { return askBeforeClosing(window); };
        window_ = new MainWindow(setup_.content, setup_.serverActions, std::move(guard));
    }
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    if (fresh) window_->centreOnPrimaryScreen();  // now with its frame
    window_->raise();
    window_->activateWindow();
    if (fresh && setup_.lockdown) {
        positionNewWindow(*window_, *setup_.lockdown,
                          setup_.settings ? QString::fromStdString(setup_.settings->preferredScreenName()) : QString());
    }
}

void MainWindowHost::hide() {
    if (!setup_.trayAvailable || !window_) return;
    window_->hide();
}

bool MainWindowHost::askBeforeClosing(MainWindow& window) {
    if (question_) return false;  // already asking
    auto* question = new QMessageBox(QMessageBox::Question, "Close Window",
                                     QString("Kiosks reach the server only while %1 is running.").arg(kProductName),
                                     QMessageBox::NoButton, &window);
    question->setObjectName("closeWindowQuestion");
    question->setTextFormat(Qt::PlainText);
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setWindowModality(Qt::WindowModal);
    QPushButton* keep = question->addButton("Keep Running", QMessageBox::RejectRole);
    keep->setObjectName("keepRunningButton");
    QPushButton* quit = question->addButton("Quit", QMessageBox::AcceptRole);
    quit->setObjectName("quitButton");
    question->setDefaultButton(keep);
    question->setEscapeButton(keep);
    question_ = question;
    // Runs once the question is answered, by button or by Escape. question_ is cleared first so
    // that a later close can ask again; any answer but Quit minimises the window.
    connect(question, &QMessageBox::finished, this, [this, question, quit] {
        question_ = nullptr;
        if (question->clickedButton() == quit) {
            if (setup_.quit) setup_.quit();
        } else if (window_) {
            // Still in the task list and the dash; the server goes on.
            window_->showMinimized();
        }
    });
    // open() returns at once, so this close is refused now and the chosen button acts afterwards.
    question->open();
    return false;
}

}  // namespace mevo
