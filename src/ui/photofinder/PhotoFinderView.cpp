/*
 * Shows one day's photos grouped by code under hour headings, and keeps the day fresh by scanning
 * again while the pane is shown. A scan runs on a worker and posts its results to the UI thread in
 * stages: first the photos, then e-mails, jobs and views, then the hero choices. A scan ticket
 * drops results that a newer scan has overtaken, and an epoch counter retires timers from an
 * earlier showing. The sections read their options, selection and details back from this view, so
 * a change of state is followed by a refresh of the built ones.
 */
#include "ui/photofinder/PhotoFinderView.h"

#include <QApplication>
#include <QDateTime>
#include <QHideEvent>
#include <QShowEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "models/KioskCommand.h"
#include "models/TextTone.h"
#include "platform/LocaleFormat.h"
#include "services/database/DatabaseService.h"
#include "services/images/ImageIdentity.h"
#include "services/images/ImageService.h"
#include "state/AppSettings.h"
#include "state/KioskPresence.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/DesktopActions.h"
#include "ui/common/KioskCommands.h"
#include "ui/common/PaneTitle.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/ToneColors.h"
#include "ui/common/UiNotifications.h"
#include "ui/common/WhenClosed.h"
#include "ui/photofinder/CodeSection.h"
#include "ui/photofinder/DayColumn.h"
#include "ui/photofinder/PhotoFinderToolbar.h"
#include "ui/photofinder/PhotoThumbnails.h"
#include "ui/photofinder/PhotoTiles.h"
#include "ui/pane/PaneContext.h"

namespace mevo {
namespace {

// The largest tile (the size slider's top) decides the pixels a thumbnail is decoded to.
QSize thumbnailPixels(double devicePixelRatio) {
    // Rounded up so that a tile never has fewer pixels than it covers: a side of 300 at a ratio of
    // 1.5 gives 450 by 301, since 450 times 0.667 is 300.15.
    const double side = PhotoFinderView::kMaxThumbnailSize * devicePixelRatio;
    return {static_cast<int>(std::ceil(side)), static_cast<int>(std::ceil(side * 0.667))};
}

// Midday of the day: the day's folder name and key whatever the zone's shifts.
Clock::TimePoint middayOf(const QDate& day) {
    return Clock::TimePoint(std::chrono::milliseconds(QDateTime(day, QTime(12, 0)).toMSecsSinceEpoch()));
}

// The order of the images counts, so the same photos in another order make a different group.
bool sameGroup(const ImageBrowseGroup& x, const ImageBrowseGroup& y) { return x.code == y.code && x.images == y.images; }

bool sameGroups(const std::vector<ImageBrowseGroup>& a, const std::vector<ImageBrowseGroup>& b) {
    // With both ends given, lists of different length compare as unequal instead of being read
    // past the shorter one.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameGroup);
}

// The two prefixes keep headings and sections apart in the column, even if a code reads exactly
// like an hour label.
std::string headingKey(const QString& label) { return "h:" + label.toStdString(); }
std::string sectionKey(const std::string& code) { return "c:" + code; }

}  // namespace

PhotoFinderView::PhotoFinderView(const PaneContext& context, QWidget* parent)
    : QWidget(parent),
      model_(context.model),
      services_(context.services),
      tasks_(context.tasks),
      desktop_(context.desktop),
      delays_(timerDelaySource()) {
    setObjectName("PhotoFinderView");
    // The day comes from the model's clock when there is a model, and from the system date
    // otherwise.
    date_ = model_ ? QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                        model_->now().time_since_epoch())
                                                        .count())
                         .date()
                   : QDate::currentDate();
    readOptions();
    thumbnails_ = new PhotoThumbnails(services_.images, *tasks_, thumbnailPixels(devicePixelRatioF()), this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* titleRow = new QHBoxLayout();
    titleRow->setContentsMargins(24, 24, 24, 8);
    titleRow->addWidget(paneTitleLabel(tr("Photo Finder"), this));
    layout->addLayout(titleRow);

    toolbar_ = new PhotoFinderToolbar(date_, this);
    connect(toolbar_, &PhotoFinderToolbar::dateChosen, this, &PhotoFinderView::setDate);
    connect(toolbar_, &PhotoFinderToolbar::filterEdited, this, &PhotoFinderView::setFilter);
    connect(toolbar_, &PhotoFinderToolbar::splitClicked, this, [this] { setSelecting(true); });
    connect(toolbar_, &PhotoFinderToolbar::doneClicked, this, [this] { setSelecting(false); });
    connect(toolbar_, &PhotoFinderToolbar::moveClicked, this, &PhotoFinderView::openSplitSheet);
    connect(toolbar_, &PhotoFinderToolbar::rotateChosen, this, [this](int degrees) {
        rotateSelected(std::vector<std::string>(selectedIds_.begin(), selectedIds_.end()), degrees);
    });
    connect(toolbar_, &PhotoFinderToolbar::refreshClicked, this, [this] { scanDay(); });
    layout->addWidget(toolbar_);
    layout->addWidget(horizontalDivider(this));

    loadingPage_ = new QWidget(this);
    loadingPage_->setObjectName("loadingPage");
    auto* loading = new QVBoxLayout(loadingPage_);
    loading->addStretch(1);
    auto* spinner = new QProgressBar(loadingPage_);
    spinner->setRange(0, 0);
    spinner->setMaximumWidth(160);
    spinner->setTextVisible(false);
    spinner->setAccessibleName(tr("Scanning photos\u2026"));
    loading->addWidget(spinner, 0, Qt::AlignHCenter);
    auto* loadingText = new QLabel(tr("Scanning photos\u2026"), loadingPage_);
    loading->addWidget(loadingText, 0, Qt::AlignHCenter);
    loading->addStretch(1);

    groupsPage_ = new QScrollArea(this);
    groupsPage_->setObjectName("groupsPage");
    groupsPage_->setAccessibleName(tr("Photos"));
    groupsPage_->setFrameShape(QFrame::NoFrame);
    groupsPage_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column_ = new DayColumn(*groupsPage_, [this](const DayColumn::Row& row, QWidget* parent) {
        return buildRow(row.item, row.heading, parent);
    });
    column_->setHoldWidgets(&PhotoFinderView::menuOrDialogOpen);

    emptyPage_ = new QWidget(this);
    emptyPage_->setObjectName("emptyPage");
    auto* empty = new QVBoxLayout(emptyPage_);
    auto* emptyText = new QLabel(tr("No photos found for this date."), emptyPage_);
    emptyText->setObjectName("emptyText");
    setTone(*emptyText, TextTone::secondary);
    empty->addWidget(emptyText, 0, Qt::AlignCenter);

    content_ = new QStackedWidget(this);
    content_->setObjectName("content");
    content_->addWidget(loadingPage_);
    content_->addWidget(groupsPage_);
    content_->addWidget(emptyPage_);
    layout->addWidget(content_, 1);

    // Not added to the layout: the line floats over the content, and placeStatusLine positions it
    // by hand.
    statusLine_ = new QWidget(this);
    statusLine_->setObjectName("statusLine");
    statusLine_->setAutoFillBackground(true);
    auto* statusRow = new QHBoxLayout(statusLine_);
    statusRow->setContentsMargins(10, 6, 10, 6);
    auto* busy = new QProgressBar(statusLine_);
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedWidth(48);
    statusBusy_ = busy;
    statusRow->addWidget(statusBusy_);
    statusText_ = new QLabel(statusLine_);
    statusText_->setObjectName("statusText");
    statusText_->setTextFormat(Qt::PlainText);
    statusRow->addWidget(statusText_);
    statusLine_->hide();

    if (context.notifications) {
        connect(context.notifications, &UiNotifications::photoFinderOptionsChanged, this, [this] {
            readOptions();
            refreshSections();
        });
    }
    updateToolbar();
    // Nothing is scanned yet, so this picks the empty page; the first showing starts a scan and
    // turns to the loading page.
    showContent();
}

PhotoFinderView::~PhotoFinderView() = default;

void PhotoFinderView::readOptions() {
    const auto& settings = services_.settings;
    showEmail_ = settings && settings->photoFinderShowEmail();
    showPackages_ = settings && settings->photoFinderShowPackages();
    showViewed_ = settings && settings->photoFinderShowViewed();
}

void PhotoFinderView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as a window being minimised and
    // restored. They neither start nor stop the rescan cycle.
    if (event->spontaneous()) return;
    // Retires a wait left from an earlier showing, so just one rescan cycle goes on.
    ++rescanEpoch_;
    scanDay();
    scheduleRescan();
}

void PhotoFinderView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous()) return;
    // The rescan and the status line's timer stop with the pane.
    ++rescanEpoch_;
    // Cleared here because the message's own timer does nothing once the epoch has moved on.
    statusMessage_.reset();
    updateStatusLine();
}

void PhotoFinderView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeStatusLine();
}

// Arms a single wait; the cycle goes on because each round arms the next. The epoch is copied now
// and compared when the wait ends, so a round begun before the pane was hidden stops there.
void PhotoFinderView::scheduleRescan() {
    const auto epoch = rescanEpoch_;
    delays_(kRescanInterval, this, [this, epoch] {
        if (epoch != rescanEpoch_) return;
        // The next wait starts when this cycle ends, so a slow scan stretches the period.
        if (sheetOpen() || !services_.images) {
            // With a sheet open the day is left alone for another full interval, and the cycle
            // stays alive.
            scheduleRescan();
            return;
        }
        // This callback also runs when the scan fails. The epoch is checked again because the pane
        // may have been hidden while the scan was running.
        scanDay([this, epoch] {
            if (epoch == rescanEpoch_) scheduleRescan();
        });
    });
}

struct PhotoFinderView::DayScan {
    std::string folder;
    std::string dayKey;
};

// Gives the worker a way to hand changes to the view. The worker only queues them; whether the
// view still exists and the ticket is still current is decided on the UI thread just before each
// change is applied. A result that was valid when posted is therefore still dropped if another day
// was chosen in the meantime.
std::function<void(std::function<void(PhotoFinderView&)>)> PhotoFinderView::scanPoster(std::uint64_t ticket) {
    QPointer<PhotoFinderView> guard(this);
    // The tasks object lives on the UI thread: what is queued to it runs there.
    return [guard, ticket, tasks = tasks_](std::function<void(PhotoFinderView&)> apply) {
        QMetaObject::invokeMethod(
            tasks,
            [guard, ticket, apply = std::move(apply)] {
                if (guard && guard->scanGeneration_.isCurrent(ticket)) apply(*guard);
            },
            Qt::QueuedConnection);
    };
}

void PhotoFinderView::scanDay(std::function<void()> finished) {
    if (!services_.images) {
        // The caller is told even though nothing was scanned, so whatever waits on the callback
        // can go on.
        if (finished) finished();
        return;
    }
    isLoading_ = true;
    showContent();
    // A count and not a flag, because a new day or a refresh can start a scan while another is
    // still running.
    ++scansRunning_;
    // From here on, results posted under earlier tickets are ignored.
    const auto ticket = scanGeneration_.next();
    // Hero choices stored before this point are in the table this scan reads; later ones may not be.
    const auto heroMark = heroEdits_.mark();
    auto post = scanPoster(ticket);
    tasks_->run(
        this,
        [images = services_.images, database = services_.database, settings = services_.settings,
         day = middayOf(date_), post, heroMark] {
            // Read at each scan: staff may have changed the folders' date format since.
            const std::string format = settings ? settings->imageDateFolderFormat() : "MM-dd-yyyy";
            std::string folder = LocaleDateFormatter(format.empty() ? "MM-dd-yyyy" : format).format(day);
            // The folder name follows the staff's setting, while the key for the database queries
            // has a fixed format. Changing the setting must not change the key.
            const std::string dayKey = LocaleDateFormatter("yyyy-MM-dd").format(day);
            auto browse = images->browse(folder);
            std::vector<GroupHour> hours;
            const LocaleDateFormatter hourLabel("h:00 a");
            // One hour for each group at the same index; the two lists have to stay in step.
            for (const auto& group : browse.groups) hours.push_back(groupHour(group, hourLabel));
            std::vector<std::string> codes;
            // Copied out now because the browse result is moved away in the next step, while the
            // database queries still need the codes.
            for (const auto& group : browse.groups) codes.push_back(group.code);
            // Posted before the database is asked, so the photos show without waiting for the
            // details.
            post([browse = std::move(browse), hours = std::move(hours), folder](PhotoFinderView& view) mutable {
                view.landBrowse(std::move(browse), std::move(hours), std::move(folder));
            });
            if (database) {
                // Each kind of detail is posted by its own callback, so one arriving late does not
                // hold back the others. Without a database the tables keep what they had.
                loadCodeDetails(*database, codes, dayKey,
                                {.emails = [post](CodeEmails emails) {
                                     post([emails = std::move(emails)](PhotoFinderView& view) mutable {
                                         view.codeEmails_ = std::move(emails);
                                         view.refreshSections();
                                     });
                                 },
                                 .jobs = [post](CodeJobs jobs) {
                                     post([jobs = std::move(jobs)](PhotoFinderView& view) mutable {
                                         view.codeJobs_ = std::move(jobs);
                                         view.refreshSections();
                                     });
                                 },
                                 .views = [post](CodeViews views) {
                                     post([views = std::move(views)](PhotoFinderView& view) mutable {
                                         view.codeViews_ = std::move(views);
                                         view.refreshSections();
                                     });
                                 }});
            }
            // Heroes a kiosk chose since the last scan reach the pane here.
            post([heroes = images->heroOverrides(), heroMark](PhotoFinderView& view) mutable {
                // Lays the choices made in this pane since the mark over the table just read, so a
                // scan that was already under way does not undo a click.
                view.heroEdits_.overlay(heroes, heroMark);
                view.heroOverrides_ = std::move(heroes);
                view.refreshSections();
            });
        },
        [this, finished] {
            // Runs for overtaken scans as well, which keeps the count right. The loading flag is
            // not touched here, because landBrowse clears it when the photos land.
            --scansRunning_;
            if (finished) finished();
            Q_EMIT contentChanged();
        },
        // A scan that threw still ends: the loading page goes, the line says why, and the
        // rescan cycle goes on.
        [this, finished](const QString& error) {
            --scansRunning_;
            isLoading_ = false;
            showContent();
            setStatusMessage(error.isEmpty() ? tr("Scan failed") : tr("Scan failed: %1").arg(error));
            if (finished) finished();
            Q_EMIT contentChanged();
        });
}

void PhotoFinderView::landBrowse(ImageBrowseResponse browse, std::vector<GroupHour> hours, std::string folder) {
    // New rows could remove the section that an open menu or dialog was started from, so the whole
    // result waits until it closes.
    if (menuOrDialogOpen()) {
        // A newer day replaces one still held.
        heldDay_ = [this, browse = std::move(browse), hours = std::move(hours), folder = std::move(folder)]() mutable {
            // The captures are moved out, so this can run just once. It goes through landBrowse
            // again, which repeats the check for an open menu.
            landBrowse(std::move(browse), std::move(hours), std::move(folder));
        };
        applyHeldDayWhenClosed();
        return;
    }
    scannedFolder_ = std::move(folder);
    // Compared before the members are overwritten below. The hours count too, since a changed hour
    // moves a group under another heading even when its photos are the same.
    const bool same = browse_ && hours == hours_ && sameGroups(browse_->groups, browse.groups);
    browse_ = std::move(browse);
    hours_ = std::move(hours);
    isLoading_ = false;
    // The column shows before it is filled: it builds for the screen it has.
    showContent();
    // A rescan that found the day unchanged leaves the sections (and the scroll) alone.
    if (!same) showGroups();
    Q_EMIT contentChanged();
}

bool PhotoFinderView::menuOrDialogOpen() {
    return QApplication::activePopupWidget() != nullptr || QApplication::activeModalWidget() != nullptr;
}

void PhotoFinderView::applyHeldDayWhenClosed() {
    // One watcher at a time is enough: heldDay_ is read when it fires, so a newer result stored
    // meanwhile is the one applied.
    if (waitingForClose_ || !heldDay_) return;
    QWidget* open = QApplication::activePopupWidget();
    if (!open) open = QApplication::activeModalWidget();
    if (open) {
        waitingForClose_ = true;
        whenClosed(*open, this, [this] {
            waitingForClose_ = false;
            // Looks again instead of applying at once, because a menu entry may have opened a
            // dialog as the menu closed.
            applyHeldDayWhenClosed();
        });
        return;
    }
    auto apply = std::move(heldDay_);
    // Emptied before the call, since applying may hold a day again and that one must not be wiped.
    // A moved-from function is not sure to be empty, hence the explicit null.
    heldDay_ = nullptr;
    apply();
}

// The item number means an index into blocks_ for a heading and an index into the browsed groups
// for a section, so both lists must match the rows last given to the column.
QWidget* PhotoFinderView::buildRow(std::size_t item, bool heading, QWidget* parent) {
    if (heading) {
        auto* label = new QLabel(blocks_[item].label, parent);
        label->setObjectName("hourHeading");
        label->setTextFormat(Qt::PlainText);
        QFont font = label->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 1.35);
        label->setFont(font);
        return label;
    }
    return new CodeSection(*this, browse_->groups[item], parent);
}

// Rebuilds the list of rows from the last scan and the current filter, without reading any files.
void PhotoFinderView::showGroups() {
    blocks_ = browse_ ? hourBlocks(browse_->groups, hours_, filter_) : std::vector<HourBlock>{};
    // An expanded group not built yet stands in with its grid's height at the current size.
    const int tileHeight = static_cast<int>(std::lround(0.667 * thumbnailSize_)) + PhotoTiles::kSpacing;
    // The width left for tiles once the margin and inset on both sides are taken off.
    const int gridWidth = groupsPage_->viewport()->width() - 2 * (DayColumn::kMarginX + PhotoTiles::kInset);
    // A row of n tiles has n - 1 gaps, so one gap is added to the width before dividing. With 150
    // px tiles, 10 px gaps and 640 px of width, 650 / 160 gives 4. A very narrow pane still counts
    // one tile, which also keeps the division below from being by zero.
    const int perRow = std::max(1, (gridWidth + PhotoTiles::kSpacing) / (thumbnailSize_ + PhotoTiles::kSpacing));
    std::vector<DayColumn::Row> rows;
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        rows.push_back({headingKey(blocks_[b].label), 0, true, b});
        for (const auto index : blocks_[b].groups) {
            const auto& group = browse_->groups[index];
            const int count = static_cast<int>(group.images.size());
            // The row count is rounded up: 9 photos at 4 a row give (9 + 3) / 4 = 3 rows.
            // Collapsed groups pass 0.
            const int estimate = expandedCodes_.count(group.code) ? 90 + (count + perRow - 1) / perRow * tileHeight : 0;
            rows.push_back({sectionKey(group.code), estimate, false, index});
        }
    }
    // A built section of a code still in the day stays, showing the code's photos as now.
    column_->setRows(std::move(rows), [this](QWidget* widget, const DayColumn::Row& row) {
        // A heading's key contains its label, so a heading found by key already has the right
        // text.
        if (row.heading) return true;
        auto* shown = qobject_cast<CodeSection*>(widget);
        if (!shown || !browse_) return false;
        const auto& group = browse_->groups[row.item];
        // An unchanged group is not set again, which spares its section the work.
        if (!sameGroup(shown->group(), group)) shown->setGroup(group);
        return true;
    });
}

void PhotoFinderView::refreshSections() {
    // Sections built later read the pane's state as they are built.
    for (const auto& code : shownCodes()) {
        if (auto* shown = section(code)) shown->refresh();
    }
}

// The last result stays on screen while another scan runs, so the loading page appears only before
// the first one has landed. The test looks at the scanned groups and not at the filtered blocks: a
// filter that matches nothing leaves an empty column, not the message that the day has no photos.
void PhotoFinderView::showContent() {
    if (browse_ && !browse_->groups.empty()) {
        content_->setCurrentWidget(groupsPage_);
    } else if (isLoading_ && !browse_) {
        content_->setCurrentWidget(loadingPage_);
    } else {
        content_->setCurrentWidget(emptyPage_);
    }
}

QStringList PhotoFinderView::hourLabels() const {
    QStringList labels;
    for (const auto& block : blocks_) labels << block.label;
    return labels;
}

// The codes left after filtering, in the order they appear on screen.
std::vector<std::string> PhotoFinderView::shownCodes() const {
    std::vector<std::string> codes;
    if (!browse_) return codes;
    for (const auto& block : blocks_) {
        for (const auto index : block.groups) codes.push_back(browse_->groups[index].code);
    }
    return codes;
}

// Null when the code is filtered out or its section has not been built yet, so callers must check.
CodeSection* PhotoFinderView::section(const std::string& code) const {
    return qobject_cast<CodeSection*>(column_->built(sectionKey(code)));
}

void PhotoFinderView::setDate(const QDate& date) {
    // Choosing the same day again does not scan; the refresh button is there for that.
    if (!date.isValid() || date == date_) return;
    date_ = date;
    scanDay();
}

void PhotoFinderView::setFilter(const QString& filter) {
    if (filter == filter_) return;
    filter_ = filter;
    showGroups();
    Q_EMIT contentChanged();
}

void PhotoFinderView::updateToolbar() { toolbar_->showSelection(selecting_, selectedIds_.size()); }

void PhotoFinderView::setSelecting(bool on) {
    selecting_ = on;
    // Leaving selection mode forgets the chosen photos, so the next round starts from none.
    if (!on) selectedIds_.clear();
    updateToolbar();
    refreshSections();
}

void PhotoFinderView::toggleSelection(const std::string& id) {
    if (!selecting_) return;
    // erase returns how many entries it removed: 0 means the photo was not selected, and it is
    // added.
    if (!selectedIds_.erase(id)) selectedIds_.insert(id);
    updateToolbar();
    refreshSections();
}

void PhotoFinderView::toggleExpanded(const std::string& code) {
    // Expansion is remembered by code and not in the section, so it outlasts a section that is
    // removed and built again.
    if (!expandedCodes_.erase(code)) expandedCodes_.insert(code);
    if (auto* shown = section(code)) shown->refresh();
}

void PhotoFinderView::setThumbnailSize(int size) {
    // Clamped before the comparison, so pushing past the limit again counts as no change.
    size = std::clamp(size, kMinThumbnailSize, kMaxThumbnailSize);
    if (size == thumbnailSize_) return;
    thumbnailSize_ = size;
    for (const auto& code : expandedCodes_) {
        if (auto* shown = section(code)) shown->refresh();
    }
}

std::optional<std::string> PhotoFinderView::heroOf(const std::string& code) const {
    // The table is keyed by the lower-case code, so codes differing only in case share one hero.
    const auto found = heroOverrides_.find(lowerCode(code));
    if (found == heroOverrides_.end()) return std::nullopt;
    return found->second;
}

void PhotoFinderView::toggleHero(const std::string& code, const std::string& id) {
    const std::string key = lowerCode(code);
    std::optional<std::string> hero;
    // Choosing the current hero again clears it; choosing another photo replaces it. An empty hero
    // is what tells the service to remove the entry.
    if (const auto found = heroOverrides_.find(key); found != heroOverrides_.end() && found->second == id) {
        heroOverrides_.erase(found);
    } else {
        heroOverrides_[key] = id;
        hero = id;
    }
    auto stored = heroEdits_.edit(key, hero);
    if (auto* shown = section(code)) shown->refresh();
    // The pane's table shows at once; the service's lock is taken off the UI thread.
    if (auto images = services_.images) {
        // The ticket is taken here in click order, because the tasks may run in another order. If
        // A is chosen and then B, and B's write happens to run first, A's is skipped.
        const auto ticket = heroWrites_->next(key);
        tasks_->start([images = std::move(images), order = heroWrites_, ticket, key, hero, stored = std::move(stored)] {
            // A write overtaken by a later choice is left out: the later one holds the table.
            order->write(key, ticket, [&] { images->setHeroOverride(key, hero); });
            // Set even when the write was skipped, as a later choice then answers for the key.
            // Release order makes the write visible to a thread that reads the flag with acquire.
            stored->store(true, std::memory_order_release);
        });
    }
}

void PhotoFinderView::setStatusMessage(const QString& text) {
    const bool appearing = !statusMessage_;
    statusMessage_ = text;
    updateStatusLine();
    if (!appearing) return;
    // The 3 s belong to the line's appearance: a text replacing another goes with the first.
    const auto epoch = rescanEpoch_;
    delays_(kStatusDuration, this, [this, epoch] {
        // After a hide the message has already been cleared, and one set since belongs to a newer
        // timer.
        if (epoch != rescanEpoch_) return;
        statusMessage_.reset();
        updateStatusLine();
    });
}

void PhotoFinderView::updateStatusLine() {
    // An outcome shows over the busy text of work still running; the busy text comes back after.
    const bool busy = !statusMessage_ && fileWork_;
    const QString shown = statusMessage_ ? *statusMessage_ : fileWork_.value_or(QString());
    // A live line: each new text is spoken.
    if (!shown.isEmpty() && (shown != statusText_->text() || statusLine_->isHidden())) {
        announcer_->announce(*statusText_, shown);
    }
    statusText_->setText(shown);
    statusBusy_->setVisible(busy);
    statusLine_->setVisible(statusMessage_ || fileWork_);
    statusLine_->raise();
    // Placed after it is made visible, because placeStatusLine skips a hidden line.
    placeStatusLine();
}

void PhotoFinderView::placeStatusLine() {
    if (!statusLine_->isVisible()) return;
    statusLine_->adjustSize();
    const QRect area = content_->geometry();
    const QSize wanted = statusLine_->sizeHint();
    // Leaves at least 16 px on each side: in a content area 600 px wide, a line that wants 700
    // gets 568. The line and the content share a parent, so the content's geometry needs no
    // mapping.
    const int width = std::min(wanted.width(), area.width() - 32);
    statusLine_->setGeometry(area.center().x() - width / 2, area.bottom() - wanted.height() - 12, width, wanted.height());
}

std::vector<std::string> PhotoFinderView::onlineKiosks() const {
    if (!model_) return {};
    return onlineKioskIds(model_->state().kioskSessions, model_->now());
}

void PhotoFinderView::sendToKiosk(const std::string& code, const std::string& kioskId, KioskSendAction action) {
    // A kiosk on this machine is also opened through a link. The command below is sent in either
    // case, including when the link turns out invalid.
    if (model_ && model_->state().localKioskIds.count(kioskId) && desktop_) {
        const QUrl link = QUrl::fromEncoded(QByteArray::fromStdString(kioskDeepLink(action, code)), QUrl::StrictMode);
        if (link.isValid()) {
            QPointer<PhotoFinderView> guard(this);
            desktop_->openUrl(link, this, [guard](const QString& reason) {
                if (guard) guard->setStatusMessage(reason);
            });
        }
    }
    if (tasks_) sendKioskCommand(*tasks_, services_, KioskCommand{kioskCommandType(action), code, std::nullopt}, kioskId);
    const QString shownCode = QString::fromStdString(code);
    const QString shownKiosk = QString::fromStdString(kioskId);
    // Says that the request was handed over, without waiting for the kiosk to act on it. A link
    // failure reported later replaces this text.
    setStatusMessage(action == KioskSendAction::pickHero
                         ? tr("Opened hero picker for %1 on %2.").arg(shownCode, shownKiosk)
                         : tr("Sent %1 to %2.").arg(shownCode, shownKiosk));
}

}  // namespace mevo
