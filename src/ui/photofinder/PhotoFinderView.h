#pragma once

#include <QDate>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "models/ImageRecords.h"
#include "models/KioskDeepLink.h"
#include "server/ServiceSet.h"
#include "services/database/CodeDetails.h"
#include "ui/common/Announcer.h"
#include "ui/common/BackgroundTask.h"
#include "ui/photofinder/DelaySource.h"
#include "ui/photofinder/HeroEdits.h"
#include "ui/photofinder/HourBlocks.h"
#include "ui/photofinder/TileArt.h"

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace mevo {

class AppStateModel;
class CodeSection;
class DayColumn;
class DesktopActions;
class EmailEditorDialog;
class MovePhotosDialog;
class PhotoFinderToolbar;
class PhotoThumbnails;
class RenameCodeDialog;
struct PaneContext;
struct ReprintItem;

// One day's photos from the images folder, grouped by guest photo code under the hour each
// code's first photo was taken, with what the database knows of each code. Staff filter
// codes, browse thumbnails, star a code's hero photo, send a code to a kiosk and select
// photos to turn or move.
//
// The day is scanned when the pane shows, when the day changes, on the refresh button and
// 30 s after the end of the previous cycle while no sheet is open; a scan made superseded
// by a newer one is dropped. Its work (browse, per-code details, the hero table) runs off
// the UI thread, and each part shows as it lands. The day's column builds only the code
// sections on screen or near it; a day that lands while a menu or dialog is open waits for
// it to close, so nothing a menu belongs to is deleted under it.
class PhotoFinderView : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kRescanInterval{30};
    static constexpr std::chrono::seconds kStatusDuration{3};
    static constexpr int kInitialThumbnailSize = 150;
    static constexpr int kMinThumbnailSize = 80;
    static constexpr int kMaxThumbnailSize = 280;

    explicit PhotoFinderView(const PaneContext& context, QWidget* parent = nullptr);
    ~PhotoFinderView() override;

    // Before the pane is shown: tests step the rescan and the status line by hand.
    void setDelaySource(DelaySource delays) { delays_ = std::move(delays); }
    // Who speaks the status line's new texts (tests record them).
    void setAnnouncer(std::shared_ptr<Announcer> announcer) { announcer_ = std::move(announcer); }

    // ---- the pane's state ----
    QDate date() const { return date_; }
    void setDate(const QDate& date);
    const std::optional<ImageBrowseResponse>& browse() const { return browse_; }
    // The folder name the last scan asked for.
    const std::string& scannedFolder() const { return scannedFolder_; }
    const QString& filter() const { return filter_; }
    bool isLoading() const { return isLoading_; }
    bool isScanning() const { return scansRunning_ > 0; }
    bool selecting() const { return selecting_; }
    const std::set<std::string>& selectedIds() const { return selectedIds_; }
    const std::set<std::string>& expandedCodes() const { return expandedCodes_; }
    int thumbnailSize() const { return thumbnailSize_; }
    const std::map<std::string, std::string>& heroOverrides() const { return heroOverrides_; }
    const std::optional<std::string>& renameTarget() const { return renameTarget_; }
    bool showSplitSheet() const { return showSplitSheet_; }
    const std::optional<std::string>& editEmailCode() const { return editEmailCode_; }
    const std::optional<QString>& statusMessage() const { return statusMessage_; }
    // "Rotating…", "Renaming…" or "Moving…" while photo files are being changed.
    const std::optional<QString>& fileWork() const { return fileWork_; }
    const std::set<std::string>& emailRevealed() const { return emailRevealed_; }
    // The sheets while they are open.
    RenameCodeDialog* renameSheet() const;
    MovePhotosDialog* moveSheet() const;
    EmailEditorDialog* emailSheet() const;
    const CodeEmails& codeEmails() const { return codeEmails_; }
    const CodeJobs& codeJobs() const { return codeJobs_; }
    const CodeViews& codeViews() const { return codeViews_; }
    bool showEmail() const { return showEmail_; }
    bool showPackages() const { return showPackages_; }
    bool showViewed() const { return showViewed_; }
    PhotoThumbnails& thumbnails() { return *thumbnails_; }
    TileArt& tileArt() { return tileArt_; }
    // The headings of the day under the filter, in order, built or not.
    QStringList hourLabels() const;
    // The codes of the day under the filter, in order, built or not.
    std::vector<std::string> shownCodes() const;
    // The section of a code while it is built (on screen or near it), else null.
    CodeSection* section(const std::string& code) const;
    DayColumn& column() const { return *column_; }
    // A scanned day waits to be shown until the open menu or dialog closes.
    bool dayHeld() const { return static_cast<bool>(heldDay_); }

    // ---- what the controls do ----
    // Reloads the day; `finished` runs on the UI thread once every part of it has landed or
    // been dropped, while the pane exists.
    void scanDay(std::function<void()> finished = {});
    void setFilter(const QString& filter);
    void setSelecting(bool on);
    void toggleSelection(const std::string& id);
    void toggleExpanded(const std::string& code);
    void setThumbnailSize(int size);
    void toggleHero(const std::string& code, const std::string& id);
    // The hero image id of a code, by its lower-cased code.
    std::optional<std::string> heroOf(const std::string& code) const;
    void beginRename(const std::string& code);
    void openSplitSheet();
    // Sets the status line's text; it goes 3 s after the line appeared.
    void setStatusMessage(const QString& text);
    // The online kiosks by their last report, ids in byte order.
    std::vector<std::string> onlineKiosks() const;
    // A deep link to a kiosk application on this machine (when the kiosk is one), then the
    // command through the command centre, then the status text.
    void sendToKiosk(const std::string& code, const std::string& kioskId, KioskSendAction action);

    // ---- the details and the photo files (PhotoFinderActions.cpp) ----
    void toggleEmailRevealed(const std::string& code);
    // Opens the e-mail editor on the code with `current` in its field.
    void editEmail(const std::string& code, const std::string& current);
    // Stores the address in the code's newest contact; on success the row shows it.
    void saveEmail(const std::string& code, const std::string& address);
    // A staff reprint of a package printed for the code.
    void reprint(const ReprintItem& item, const std::string& code);
    // Turns the photos (90 clockwise, -90, 180), then reports and rescans.
    void rotateSelected(const std::vector<std::string>& ids, int degrees);
    // Every photo of `from` in the shown day's folder gets the code `to` (as typed).
    void renameCode(const std::string& from, const std::string& to);
    // The photos get the code `to`; selection mode ends.
    void movePhotos(const std::vector<std::string>& ids, const std::string& to);
    // The codes of the day, ascending, whatever the filter.
    std::vector<std::string> dayCodes() const;

Q_SIGNALS:
    // The content changed (a scan landed, a filter applied): tests and screenshots wait on it.
    void contentChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct DayScan;
    // Runs `apply` on the UI thread if the pane still exists and `ticket` is the newest scan.
    std::function<void(std::function<void(PhotoFinderView&)>)> scanPoster(std::uint64_t ticket);
    void landBrowse(ImageBrowseResponse browse, std::vector<GroupHour> hours, std::string folder);
    // Shows the day under the filter; sections whose group is unchanged stay built.
    void showGroups();
    QWidget* buildRow(std::size_t item, bool heading, QWidget* parent);
    void refreshSections();
    // A menu or dialog is open: deleting widgets now could pull one from under it.
    static bool menuOrDialogOpen();
    // Runs the held day once the open menus and dialogs have closed.
    void applyHeldDayWhenClosed();
    void showContent();
    void updateToolbar();
    void readOptions();
    void scheduleRescan();
    void placeStatusLine();
    void updateStatusLine();
    // Photo-file work: the busy text shows and the actions wait until every run has ended.
    void beginFileWork(const QString& text);
    void endFileWork();
    // A finished file operation: its status text, then a rescan.
    void reportFileWork(const QString& status);
    bool sheetOpen() const { return renameTarget_ || showSplitSheet_ || editEmailCode_; }

    AppStateModel* model_ = nullptr;
    ServiceSet services_;
    BackgroundTask* tasks_ = nullptr;
    DesktopActions* desktop_ = nullptr;
    DelaySource delays_;
    std::shared_ptr<Announcer> announcer_ = std::make_shared<AccessibleAnnouncer>();

    QDate date_;
    std::optional<ImageBrowseResponse> browse_;
    std::vector<GroupHour> hours_;
    std::string scannedFolder_;
    QString filter_;
    bool isLoading_ = false;
    bool selecting_ = false;
    std::set<std::string> selectedIds_;
    std::set<std::string> expandedCodes_;
    int thumbnailSize_ = kInitialThumbnailSize;
    std::map<std::string, std::string> heroOverrides_;
    std::optional<std::string> renameTarget_;
    std::string renameNewCode_;
    std::string splitNewCode_;
    std::string splitExistingCode_;
    bool showSplitSheet_ = false;
    std::optional<QString> statusMessage_;
    CodeEmails codeEmails_;
    CodeJobs codeJobs_;
    CodeViews codeViews_;
    std::set<std::string> emailRevealed_;
    bool showEmail_ = false;
    bool showPackages_ = false;
    bool showViewed_ = false;
    std::optional<std::string> editEmailCode_;
    std::string editEmailDraft_;

    HeroEdits heroEdits_;
    std::shared_ptr<HeroWriteOrder> heroWrites_ = std::make_shared<HeroWriteOrder>();
    TaskGeneration scanGeneration_;
    int scansRunning_ = 0;
    // Bumped when the pane hides: a pending rescan of an earlier showing does nothing.
    std::uint64_t rescanEpoch_ = 0;

    PhotoThumbnails* thumbnails_ = nullptr;
    TileArt tileArt_;
    PhotoFinderToolbar* toolbar_ = nullptr;
    QStackedWidget* content_ = nullptr;
    QWidget* loadingPage_ = nullptr;
    QScrollArea* groupsPage_ = nullptr;
    QWidget* emptyPage_ = nullptr;
    DayColumn* column_ = nullptr;
    std::vector<HourBlock> blocks_;
    std::function<void()> heldDay_;
    bool waitingForClose_ = false;
    QWidget* statusLine_ = nullptr;
    QLabel* statusText_ = nullptr;
    QWidget* statusBusy_ = nullptr;
    std::optional<QString> fileWork_;
    int fileWorkRunning_ = 0;
    QPointer<RenameCodeDialog> renameSheet_;
    QPointer<MovePhotosDialog> moveSheet_;
    QPointer<EmailEditorDialog> emailSheet_;
};

}  // namespace mevo
