// The photo finder's actions on a code's details and on the photo files: the e-mail editor
// and its save, reprints, rotating, renaming a code and moving photos, with their sheets.
#include <QDateTime>
#include <QPushButton>
#include <algorithm>
#include <exception>

#include "models/JobRecords.h"
#include "models/PhotoFinderRules.h"
#include "platform/Crypto.h"
#include "platform/LocaleFormat.h"
#include "services/database/DatabaseService.h"
#include "services/images/ImageService.h"
#include "services/intake/JobIntake.h"
#include "state/AppSettings.h"
#include "ui/common/BackgroundTask.h"
#include "ui/photofinder/CodeSection.h"
#include "ui/photofinder/EmailEditorDialog.h"
#include "ui/photofinder/MovePhotosDialog.h"
#include "ui/photofinder/PhotoFinderToolbar.h"
#include "ui/photofinder/PhotoFinderView.h"
#include "ui/photofinder/PhotoThumbnails.h"
#include "ui/photofinder/RenameCodeDialog.h"

namespace mevo {
namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }

// "<done> <n> photo(s)<tail>." with the service's message after a blank; else the message,
// or `failed` without one.
QString outcomeText(const ImageMutationResponse& outcome, const QString& done, const QString& failed) {
    // With `done` as "Rotated %1 photo(s).", 3 files and the message "One skipped", the result is
    // "Rotated 3 photo(s). One skipped".
    if (!outcome.success) return outcome.message ? text(*outcome.message) : failed;
    QString status = done.arg(static_cast<qlonglong>(outcome.renamed));
    if (outcome.message) status += " " + text(*outcome.message);
    return status;
}

// `failed` with what a work item that threw said.
QString failedText(const QString& failed, const QString& error) {
    return error.isEmpty() ? failed : failed + ": " + error;
}

}  // namespace

// Each sheet deletes itself when closed, so callers must not keep these pointers beyond that.
RenameCodeDialog* PhotoFinderView::renameSheet() const { return renameSheet_.data(); }
MovePhotosDialog* PhotoFinderView::moveSheet() const { return moveSheet_.data(); }
EmailEditorDialog* PhotoFinderView::emailSheet() const { return emailSheet_.data(); }

void PhotoFinderView::toggleEmailRevealed(const std::string& code) {
    // erase() answers how many entries it removed: 1 means the address was revealed and is now
    // hidden, 0 means it was hidden and is inserted.
    if (!emailRevealed_.erase(code)) emailRevealed_.insert(code);
    if (auto* shown = section(code)) shown->refresh();
}

// Returns as soon as the sheet is open; the two handlers do the rest. editEmailCode_ holds a value
// while the sheet is up, and both ways of closing reset it.
void PhotoFinderView::editEmail(const std::string& code, const std::string& current) {
    editEmailCode_ = code;
    editEmailDraft_ = current;
    auto* sheet = new EmailEditorDialog(text(code), text(current), this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    emailSheet_ = sheet;
    connect(sheet, &QDialog::accepted, this, [this, sheet] {
        // Copied out before the reset below, since saveEmail() still needs the code. The sheet can
        // be read here although it deletes itself on close: that deletion waits for the event
        // loop.
        const std::string target = editEmailCode_.value_or(std::string());
        editEmailDraft_ = sheet->draft().toStdString();
        editEmailCode_.reset();
        saveEmail(target, trimmedEmailDraft(editEmailDraft_));
    });
    connect(sheet, &QDialog::rejected, this, [this] { editEmailCode_.reset(); });
    sheet->open();
}

void PhotoFinderView::saveEmail(const std::string& code, const std::string& address) {
    // Holds copies of the code and address, because it may run after saveEmail() has returned. An
    // empty address drops the entry instead of storing a blank one.
    const auto show = [this, code, address] {
        if (address.empty()) {
            codeEmails_.erase(code);
        } else {
            codeEmails_[code] = address;
        }
        if (auto* shown = section(code)) shown->refresh();
    };
    // Without a database the change lives in this view's map alone.
    if (!services_.database) {
        show();
        return;
    }
    // The work captures the service and copies, not the view, so it touches no view state; only
    // the result handlers do.
    tasks_->run(
        this, [database = services_.database, code, address] { return database->updateEmailForCode(code, address); },
        [this, show](bool stored) {
            // A failed write keeps the address on file and says so; the database logged why.
            if (stored) {
                show();
            } else {
                setStatusMessage(tr("Email not saved \u2014 database error."));
            }
        },
        [this](const QString&) { setStatusMessage(tr("Email not saved \u2014 database error.")); });
}

void PhotoFinderView::reprint(const ReprintItem& item, const std::string& code) {
    const QString label = text(reprintLabel(item));
    if (!services_.intake) {
        setStatusMessage(tr("Reprint unavailable \u2014 job service not running."));
        return;
    }
    JobRequest job;
    job.code = code;
    // The reprint carries a single image under a fresh id, built from the stored path, and the
    // same image stands as both the current one and the whole list.
    job.currentImage = ImageReference{randomUuid(), item.imagePath};
    job.allImages = {job.currentImage};
    job.templatePath = item.templatePath;
    job.packageId = item.packageId;
    tasks_->run(
        this,
        [intake = services_.intake, job]() -> std::optional<std::string> {
            // This run is given no failure handler, unlike the others here, so an exception is
            // turned into failure text inside the work itself.
            try {
                const auto answer = intake->submitReprint(job);
                if (!answer.success) return answer.message;
                return std::nullopt;
            } catch (const std::exception& error) {
                return std::string(error.what());
            }
        },
        [this, label](std::optional<std::string> failure) {
            setStatusMessage(failure ? tr("Reprint failed: ") + text(*failure) : tr("Reprint queued: ") + label);
        });
}

// Counts running jobs, because several may overlap. Each call must be matched by exactly one
// endFileWork(), or the toolbar and sheets stay in their working state. The text shown is that of
// the job begun last.
void PhotoFinderView::beginFileWork(const QString& workText) {
    ++fileWorkRunning_;
    fileWork_ = workText;
    toolbar_->setFileWorkRunning(true);
    if (renameSheet_) renameSheet_->setWorkRunning(true);
    if (moveSheet_) moveSheet_->setWorkRunning(true);
    updateStatusLine();
}

void PhotoFinderView::endFileWork() {
    // With two jobs running the first to finish takes the count from 2 to 1 and changes nothing
    // else; the second reaches 0 and releases the controls.
    if (--fileWorkRunning_ > 0) return;
    fileWork_.reset();
    toolbar_->setFileWorkRunning(false);
    if (renameSheet_) renameSheet_->setWorkRunning(false);
    if (moveSheet_) moveSheet_->setWorkRunning(false);
    updateStatusLine();
}

// The common end of rotate, rename and move, for results and exceptions alike, which keeps the
// count balanced. The day is scanned again even after a failure, so the view follows the files as
// they are.
void PhotoFinderView::reportFileWork(const QString& status) {
    endFileWork();
    setStatusMessage(status);
    scanDay();
}

void PhotoFinderView::rotateSelected(const std::vector<std::string>& ids, int degrees) {
    // Leaves before beginFileWork(), so the count is not raised for a job that will never report.
    if (!services_.images) return;
    beginFileWork(tr("Rotating\u2026"));
    tasks_->run(
        this, [images = services_.images, ids, degrees] { return images->rotate(ids, degrees); },
        [this, ids](const ImageMutationResponse& outcome) {
            // A turned file keeps its id: its old picture must not stay on the tile.
            thumbnails_->evict(ids);
            // Comes after the eviction, so sections drawn again cannot pick up the old picture.
            refreshSections();
            reportFileWork(outcomeText(outcome, tr("Rotated %1 photo(s)."), tr("Rotate failed")));
        },
        [this](const QString& error) { reportFileWork(failedText(tr("Rotate failed"), error)); });
}

// The same pattern as editEmail(): renameTarget_ is set while the sheet is open and reset on
// either way out. The accept handler copies it first, then starts the work.
void PhotoFinderView::beginRename(const std::string& code) {
    renameTarget_ = code;
    renameNewCode_.clear();
    auto* sheet = new RenameCodeDialog(text(code), this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // The sheet may open in the middle of a job; later changes reach it through beginFileWork()
    // and endFileWork().
    sheet->setWorkRunning(fileWorkRunning_ > 0);
    renameSheet_ = sheet;
    connect(sheet, &QDialog::accepted, this, [this, sheet] {
        const std::string from = renameTarget_.value_or(std::string());
        renameNewCode_ = sheet->newCode().toStdString();
        renameTarget_.reset();
        renameCode(from, renameNewCode_);
    });
    connect(sheet, &QDialog::rejected, this, [this] { renameTarget_.reset(); });
    sheet->open();
}

void PhotoFinderView::renameCode(const std::string& from, const std::string& to) {
    if (!services_.images) return;
    beginFileWork(tr("Renaming\u2026"));
    // The day is captured by value, so choosing another date while the job waits does not redirect
    // the rename to that date's folder.
    tasks_->run(
        this,
        [images = services_.images, settings = services_.settings, day = date_, from, to] {
            // The folder of the day as named now, with the format stored at this moment.
            const auto midday = Clock::TimePoint(std::chrono::milliseconds(QDateTime(day, QTime(12, 0)).toMSecsSinceEpoch()));
            // Noon keeps clear of clock changes around midnight, so the formatted date is the
            // chosen day. The fixed format serves only when there are no settings.
            const std::string folder =
                LocaleDateFormatter(settings ? settings->imageDateFolderFormat() : "MM-dd-yyyy").format(midday);
            return images->renameCode(from, to, folder);
        },
        [this, to](const ImageMutationResponse& outcome) {
            // Four files renamed to AB12 read "Renamed 4 photo(s) to AB12."
            reportFileWork(outcomeText(outcome, tr("Renamed %1 photo(s) to ") + text(to) + ".", tr("Rename failed")));
        },
        [this](const QString& error) { reportFileWork(failedText(tr("Rename failed"), error)); });
}

// Empty until a scan has given a result. The sort compares bytes, so upper case comes before lower
// case: "B" stands ahead of "a".
std::vector<std::string> PhotoFinderView::dayCodes() const {
    std::vector<std::string> codes;
    if (browse_) {
        for (const auto& group : browse_->groups) codes.push_back(group.code);
    }
    std::sort(codes.begin(), codes.end());
    return codes;
}

// The picker's and field's entries live in the view, not the sheet, so a cancelled sheet opens
// again with what it last showed.
void PhotoFinderView::openSplitSheet() {
    showSplitSheet_ = true;
    QStringList codes;
    for (const auto& code : dayCodes()) codes << text(code);
    auto* sheet = new MovePhotosDialog(selectedIds_.size(), codes, text(splitExistingCode_), text(splitNewCode_), this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWorkRunning(fileWorkRunning_ > 0);
    moveSheet_ = sheet;
    connect(sheet, &MovePhotosDialog::edited, this, [this, sheet] {
        splitExistingCode_ = sheet->existingCode().toStdString();
        splitNewCode_ = sheet->typedCode().toStdString();
    });
    // Reads the view's copies rather than the sheet, as edited() has kept them current. The target
    // must be worked out before the two codes are cleared, which makes the next sheet start blank.
    connect(sheet, &QDialog::accepted, this, [this] {
        const std::vector<std::string> ids(selectedIds_.begin(), selectedIds_.end());
        const std::string target = moveTargetCode(splitExistingCode_, splitNewCode_);
        showSplitSheet_ = false;
        splitExistingCode_.clear();
        splitNewCode_.clear();
        movePhotos(ids, target);
    });
    connect(sheet, &QDialog::rejected, this, [this] { showSplitSheet_ = false; });
    sheet->open();
}

void PhotoFinderView::movePhotos(const std::vector<std::string>& ids, const std::string& to) {
    if (!services_.images) return;
    beginFileWork(tr("Moving\u2026"));
    tasks_->run(
        this,
        [images = services_.images, ids, to] {
            // One index for every id: a swap meanwhile cannot give half old, half new files.
            return images->reassign(images->filesForIds(ids), to);
        },
        [this, to](const ImageMutationResponse& outcome) {
            // Selection mode ends once the service has answered. A job that threw goes to the
            // other handler, which leaves the selection as it was.
            selectedIds_.clear();
            selecting_ = false;
            updateToolbar();
            refreshSections();
            reportFileWork(outcomeText(outcome, tr("Moved %1 photo(s) to ") + text(to) + ".", tr("Move failed")));
        },
        [this](const QString& error) { reportFileWork(failedText(tr("Move failed"), error)); });
}

}  // namespace mevo
