/*
 * Shows recorded print jobs in a table under a source picker and a search field, and swaps the
 * table for a placeholder when there is nothing to show. Showing the view, pressing Return,
 * clearing the search, refreshing or choosing another source all end in reload. It hands the
 * database read to the background task runner and passes the rows to the model when the result
 * arrives. The loading flag and the model's row count together decide which of the two pages is
 * visible, so showContentOrEmpty has to run after either changes.
 */
#include "ui/operations/JobHistoryView.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/Log.h"
#include "services/database/DatabaseService.h"
#include "ui/common/ContentUnavailable.h"
#include "ui/common/ListTable.h"
#include "ui/common/PaneTitle.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/SearchLine.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/ToneColors.h"
#include "ui/operations/ColumnWidths.h"
#include "ui/operations/JobHistoryDelegate.h"
#include "ui/operations/JobHistoryModel.h"
#include "ui/pane/PaneContext.h"

namespace mevo {
namespace {

// Points as pixels at the desktop's 96 dpi: the badges' columns fit "remote" and "processed".
constexpr int pt(int points) { return points * 4 / 3; }
// Min and max width of each column; equal bounds are a fixed column. Delivery takes what is
// left, from its minimum.
const ColumnWidths kColumns{{pt(70), pt(90)},   {pt(140), pt(200)}, {pt(100), pt(200)}, {pt(80), pt(150)},
                            {pt(70), pt(120)},  {pt(50), pt(50)},   {pt(90), pt(220)},  {pt(60), pt(60)}};

// One segment of the source picker. An empty source means no filter, which is how the "All"
// segment is expressed.
struct SourceChoice {
    const char* objectName;
    const char* title;
    std::optional<std::string> source;
};

}  // namespace

JobHistoryView::JobHistoryView(const PaneContext& context, QWidget* parent)
    : JobHistoryView(context.services.database, *context.tasks, parent) {}

// The order of building matters at the end: showContentOrEmpty reads the model and both pages, so
// it can run only once they exist. With no rows and no load running, the view starts on the
// placeholder.
JobHistoryView::JobHistoryView(std::shared_ptr<DatabaseService> database, BackgroundTask& tasks, QWidget* parent)
    : QWidget(parent), database_(std::move(database)), tasks_(tasks) {
    setObjectName("JobHistoryView");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    layout->addWidget(buildSearchBar());
    layout->addWidget(horizontalDivider(this));

    model_ = new JobHistoryModel(this);
    table_ = new QTableView(this);
    table_->setObjectName("jobTable");
    table_->setModel(model_);
    table_->setItemDelegate(new JobHistoryDelegate(table_));
    makeReadOnlyList(*table_);
    // The bounds are matched to columns by position, so kColumns has to follow the order of
    // JobHistoryModel::Column. As an example, pt(70) is 280 / 3, which integer division makes 93
    // pixels.
    applyColumnWidths(*table_->horizontalHeader(), kColumns, JobHistoryModel::delivery);

    emptyState_ = new ContentUnavailable("tray", tr("No Jobs"), tr("No print jobs match your criteria"), this);
    emptyState_->setObjectName("emptyState");
    content_ = new QStackedWidget(this);
    content_->addWidget(table_);
    content_->addWidget(emptyState_);
    layout->addWidget(content_, 1);
    showContentOrEmpty();
}

JobHistoryView::~JobHistoryView() = default;

QWidget* JobHistoryView::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(24, 24, 24, 24);

    row->addWidget(paneTitleLabel(tr("Job History"), header));
    row->addStretch(1);

    auto* picker = new QWidget(header);
    picker->setObjectName("sourcePicker");
    picker->setAccessibleName(tr("Source"));
    picker->setFixedWidth(220);
    auto* segments = new QHBoxLayout(picker);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    // A button group is exclusive by default, so checking one segment unchecks the one before it.
    sources_ = new QButtonGroup(picker);
    const SourceChoice choices[] = {
        {"sourceAll", QT_TR_NOOP("All"), std::nullopt},
        {"sourceLocal", QT_TR_NOOP("Local"), "local"},
        {"sourceRemote", QT_TR_NOOP("Remote"), "remote"},
    };
    for (const auto& choice : choices) {
        // The titles were only marked for translation in the array; the lookup happens here.
        auto* segment = new QPushButton(tr(choice.title), picker);
        segment->setObjectName(choice.objectName);
        segment->setCheckable(true);
        // The segment without a source starts checked, in step with sourceFilter_, which starts
        // empty.
        segment->setChecked(!choice.source);
        sources_->addButton(segment);
        segments->addWidget(segment);
        // Bound to clicked, not toggled: changing segment toggles two buttons and would load
        // twice. Clicking the segment already checked still emits clicked, hence the comparison
        // with the current filter.
        connect(segment, &QPushButton::clicked, this, [this, source = choice.source] {
            if (source != sourceFilter_) setSource(source);
        });
    }
    row->addWidget(picker);

    auto* refresh = refreshButton(header);
    connect(refresh, &QToolButton::clicked, this, &JobHistoryView::reload);
    row->addWidget(refresh);
    return header;
}

QWidget* JobHistoryView::buildSearchBar() {
    const SearchLine line = makeSearchLine(tr("Search by code, order ID, or job ID..."), this);
    QWidget* bar = line.bar;
    bar->setAutoFillBackground(true);
    QPalette shade = bar->palette();
    shade.setColor(QPalette::Window, shade.color(QPalette::AlternateBase));
    bar->setPalette(shade);
    bar->layout()->setContentsMargins(24, 8, 24, 8);
    searchField_ = line.field;
    clearButton_ = line.clear;
    connect(searchField_, &QLineEdit::returnPressed, this, &JobHistoryView::reload);
    connect(clearButton_, &QToolButton::clicked, this, &JobHistoryView::clearSearch);
    return bar;
}

void JobHistoryView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    reload();
}

void JobHistoryView::setSource(std::optional<std::string> source) {
    sourceFilter_ = std::move(source);
    reload();
}

void JobHistoryView::clearSearch() {
    // Clearing the field does not emit returnPressed, so the reload has to be asked for. With the
    // field empty, it goes back to the newest jobs of the chosen source.
    searchField_->clear();
    reload();
}

void JobHistoryView::reload() {
    // Leaves before loading_ is set; otherwise the flag would stay true and keep the placeholder
    // hidden for good.
    if (!database_) return;
    // Set before the pages are chosen, so a first load shows the empty table and not "No Jobs"
    // while the answer is still on its way.
    loading_ = true;
    showContentOrEmpty();
    // Bound as a parameter by the database; never part of the statement's text.
    const std::string search = searchField_->text().toStdString();
    tasks_.runLatest(
        this, generation_,
        [database = database_, search, source = sourceFilter_]() -> std::optional<std::vector<JobRecord>> {
            try {
                // A search is not narrowed by the chosen source: with "Local" checked and text in
                // the field, remote jobs can be found as well.
                return search.empty() ? database->recentJobs(kJobLimit, source) : database->searchJobs(search, kJobLimit);
            } catch (const std::exception& error) {
                // The rows on screen stay; the load is over all the same.
                logError("UI job history could not be read", error.what());
                // No value means the read failed, which is different from an empty list: an empty
                // list replaces the rows, a failure leaves them.
                return std::nullopt;
            }
        },
        [this](std::optional<std::vector<JobRecord>> jobs) {
            // Cleared for a failed read too, and before the pages are chosen, or an empty result
            // would go on showing the table.
            loading_ = false;
            if (jobs) model_->setJobs(std::move(*jobs));
            showContentOrEmpty();
        });
}

void JobHistoryView::showContentOrEmpty() {
    // The placeholder needs both conditions: no rows and no load running. During a reload the rows
    // from the last answer therefore stay visible.
    content_->setCurrentWidget(model_->rowCount() > 0 || loading_ ? static_cast<QWidget*>(table_) : emptyState_);
}

}  // namespace mevo
