/*
 * Loads today's and the last week's statistics from the database and hands each answer to the card
 * or tab that draws it. Showing the pane or pressing Refresh fixes the day keys and starts a chain
 * of queries: each runs in the background and returns a function that shows its answer, which runs
 * on the view before the next query starts. The setters store the answer and pass it on. The tab
 * bar and the stacked pages are tied by index alone. The export takes its own path through a save
 * dialog and does not touch the loaded figures.
 */
#include "ui/analytics/AnalyticsView.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "services/database/DatabaseService.h"
#include "services/database/DayKey.h"
#include "ui/analytics/AnalyticsWidgets.h"
#include "ui/analytics/BehaviorTab.h"
#include "ui/analytics/CodeActivityTab.h"
#include "ui/analytics/DayReportTab.h"
#include "ui/analytics/FunnelCard.h"
#include "ui/analytics/MerchandisingTab.h"
#include "ui/analytics/SessionsCard.h"
#include "ui/analytics/TextFileExport.h"
#include "ui/analytics/TrendsTab.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/DialogPresenter.h"
#include "ui/common/PaneTitle.h"
#include "ui/common/SymbolIcons.h"
#include "ui/pane/PaneContext.h"

namespace mevo {
namespace {

constexpr int kTopCodesLimit = 20;

// Without a model the system clock stands in, so the day keys can be worked out either way.
AnalyticsSources sourcesOf(const PaneContext& context) {
    return {.database = context.services.database,
            .tasks = context.tasks,
            .clock = context.model ? context.model->clock() : systemClock(),
            .dialogs = context.dialogs,
            .desktop = context.desktop};
}

QToolButton* iconButton(const char* symbol, const QString& tip, const char* objectName, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(symbolIcon(symbol));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    return button;
}

// Hands the cards back through the reference parameters, so the view's members are set by the time
// the page is added to the stack.
QWidget* funnelPage(FunnelCard*& funnel, SessionsCard*& sessions, QGroupBox*& emailBox, EmailInsightCard*& email,
                    QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName("funnelPage");
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);
    auto* funnelBox = cardBox(AnalyticsView::tr("Conversion Funnel (Today)"), "funnelBox", page);
    funnel = new FunnelCard(funnelBox);
    (new QVBoxLayout(funnelBox))->addWidget(funnel);
    auto* sessionsBox = cardBox(AnalyticsView::tr("Sessions (Today)"), "sessionsBox", page);
    sessions = new SessionsCard(sessionsBox);
    (new QVBoxLayout(sessionsBox))->addWidget(sessions);
    emailBox = cardBox(AnalyticsView::tr("Email Capture vs. Purchase (Today)"), "emailInsightBox", page);
    email = new EmailInsightCard(emailBox);
    (new QVBoxLayout(emailBox))->addWidget(email);
    // Hidden until setEmailInsight shows it with the first answer; it stays visible from then on.
    emailBox->hide();
    column->addWidget(funnelBox);
    column->addWidget(sessionsBox);
    column->addWidget(emailBox);
    column->addStretch(1);
    return page;
}

}  // namespace

AnalyticsView::AnalyticsView(const PaneContext& context, QWidget* parent) : AnalyticsView(sourcesOf(context), parent) {}

AnalyticsView::AnalyticsView(AnalyticsSources sources, QWidget* parent) : QWidget(parent), sources_(std::move(sources)) {
    setObjectName("AnalyticsView");
    // Callers may leave the clock empty; refresh and the export dereference it without a check.
    if (!sources_.clock) sources_.clock = systemClock();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Needs the column to be installed already, because it adds the bar through layout(); called
    // here, it puts the bar on top.
    buildTitleBar();

    tabPicker_ = new QTabBar(this);
    tabPicker_->setObjectName("tabPicker");
    tabPicker_->setExpanding(true);
    tabPicker_->setDrawBase(false);
    // The order here, the order of the pages below and the Tab enum must agree: the index is the
    // only link between them. The labels are marked for translation here and translated by tr in
    // the loop.
    for (const char* label : {QT_TR_NOOP("Funnel"), QT_TR_NOOP("Code Activity"), QT_TR_NOOP("Trends"),
                              QT_TR_NOOP("Merchandising"), QT_TR_NOOP("Day Report"), QT_TR_NOOP("Behavior")}) {
        tabPicker_->addTab(tr(label));
    }
    auto* picker = new QHBoxLayout();
    picker->setContentsMargins(24, 0, 24, 16);
    picker->addWidget(tabPicker_);
    column->addLayout(picker);

    tabs_ = new QStackedWidget(this);
    tabs_->setObjectName("tabContent");
    tabs_->addWidget(verticalScroller(funnelPage(funnelCard_, sessionsCard_, emailBox_, emailCard_, tabs_), tabs_));
    codeActivity_ = new CodeActivityTab(sources_, tabs_);
    tabs_->addWidget(codeActivity_);
    // Takes no sources: this tab shows what setDailyData and setDailyRevenue give it.
    trends_ = new TrendsTab(tabs_);
    tabs_->addWidget(verticalScroller(trends_, tabs_));
    // No pointer is kept for the merchandising and day report tabs, because the pane never passes
    // them figures.
    tabs_->addWidget(verticalScroller(new MerchandisingTab(sources_, tabs_), tabs_));
    tabs_->addWidget(new DayReportTab(sources_, tabs_));
    behavior_ = new BehaviorTab(sources_, tabs_);
    tabs_->addWidget(verticalScroller(behavior_, tabs_));
    // A page that scrolls is a Tab stop: a screen reader names it by its tab.
    for (int index = 0; index < tabs_->count(); ++index) {
        if (tabs_->widget(index)->accessibleName().isEmpty()) tabs_->widget(index)->setAccessibleName(tabPicker_->tabText(index));
    }
    column->addWidget(tabs_, 1);
    // Connected once both sides hold their pages, when both stand at index 0. The link runs one
    // way, so a tab must be changed through the picker, as selectTab does.
    connect(tabPicker_, &QTabBar::currentChanged, tabs_, &QStackedWidget::setCurrentIndex);
}

AnalyticsView::~AnalyticsView() = default;

void AnalyticsView::buildTitleBar() {
    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(24, 24, 24, 24);
    bar->addWidget(paneTitleLabel(tr("Analytics"), this));
    bar->addStretch(1);
    exportButton_ = iconButton("square.and.arrow.up", tr("Export sessions CSV"), "exportSessionsButton", this);
    refreshButton_ = iconButton("arrow.clockwise", tr("Refresh"), "refreshButton", this);
    bar->addWidget(exportButton_);
    bar->addWidget(refreshButton_);
    static_cast<QVBoxLayout*>(layout())->addLayout(bar);
    connect(exportButton_, &QToolButton::clicked, this, &AnalyticsView::exportSessionsCSV);
    connect(refreshButton_, &QToolButton::clicked, this, &AnalyticsView::refresh);
}

int AnalyticsView::selectedTab() const { return tabPicker_->currentIndex(); }

void AnalyticsView::selectTab(int tab) { tabPicker_->setCurrentIndex(tab); }

void AnalyticsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window brought back from the task bar is not the pane appearing again.
    if (!event->spontaneous()) refresh();
}

void AnalyticsView::refresh() {
    if (!sources_.database) return;
    // The keys are worked out once per load, so a sequence that runs past midnight still asks all
    // its queries about the same day.
    loadAll(dayKeyDaysBefore(*sources_.clock, kTrendDaysBefore), todayKey(*sources_.clock));
}

void AnalyticsView::loadAll(const std::string& weekAgo, const std::string& today) {
    // One query after another, each answer shown as it comes; a newer Refresh drops the rest
    // of an older sequence, so the fields always end on the newest load.
    auto steps = std::make_shared<std::vector<Step>>();
    // The outer function runs the query in the background and captures only copies; the inner one
    // touches the view and runs afterwards.
    steps->push_back([today](DatabaseService& database) -> Apply {
        return [funnel = database.conversionFunnel(today)](AnalyticsView& view) { view.setFunnel(funnel); };
    });
    steps->push_back([today](DatabaseService& database) -> Apply {
        return [sessions = database.sessionSummary(today)](AnalyticsView& view) { view.setSessions(sessions); };
    });
    steps->push_back([today](DatabaseService& database) -> Apply {
        // mutable lets the captured list be moved out instead of copied, so this function can
        // deliver its data just once.
        return [codes = database.topCodes(today, kTopCodesLimit)](AnalyticsView& view) mutable {
            view.setTopCodes(std::move(codes));
        };
    });
    steps->push_back([weekAgo, today](DatabaseService& database) -> Apply {
        return [days = database.printsByDay(weekAgo, today)](AnalyticsView& view) mutable {
            view.setDailyData(std::move(days));
        };
    });
    steps->push_back([weekAgo, today](DatabaseService& database) -> Apply {
        return [days = database.revenueByDay(weekAgo, today)](AnalyticsView& view) mutable {
            view.setDailyRevenue(std::move(days));
        };
    });
    steps->push_back([today](DatabaseService& database) -> Apply {
        return [insight = database.emailInsight(today)](AnalyticsView& view) { view.setEmailInsight(insight); };
    });
    runStep(std::move(steps), 0);
}

// Runs one step and, from its completion, the next, so the queries of a sequence never overlap.
// With six steps, index 5 is the last and the call with 6 ends the chain.
void AnalyticsView::runStep(std::shared_ptr<const std::vector<Step>> steps, std::size_t index) {
    if (index >= steps->size()) return;
    // Every step passes the same loads_, which is how a newer load supersedes an older one
    // partway. The captured shared pointers keep the database and the steps alive while the query
    // runs.
    sources_.tasks->runLatest(
        this, loads_, [database = sources_.database, steps, index] { return (*steps)[index](*database); },
        [this, steps, index](Apply apply) {
            apply(*this);
            runStep(steps, index + 1);
        });
}

void AnalyticsView::setFunnel(const ConversionFunnel& funnel) {
    funnel_ = funnel;
    funnelCard_->setFunnel(funnel_);
}

void AnalyticsView::setSessions(const SessionSummary& sessions) {
    sessions_ = sessions;
    sessionsCard_->setSessions(sessions_);
    // The behaviour tab's cart tiles also use today's sessions, which it does not query itself.
    behavior_->setSessions(sessions_);
}

void AnalyticsView::setTopCodes(std::vector<CodeSearchCount> codes) {
    topCodes_ = std::move(codes);
    codeActivity_->setTopCodes(topCodes_);
}

void AnalyticsView::setDailyData(std::vector<DayPrintCount> days) {
    dailyData_ = std::move(days);
    trends_->setDailyPrints(dailyData_);
}

void AnalyticsView::setDailyRevenue(std::vector<DayRevenue> days) {
    dailyRevenue_ = std::move(days);
    trends_->setDailyRevenue(dailyRevenue_);
}

void AnalyticsView::setEmailInsight(const EmailInsight& insight) {
    emailInsight_ = insight;
    emailCard_->setInsight(insight);
    emailBox_->show();
}

void AnalyticsView::exportSessionsCSV() {
    if (!sources_.database || !sources_.dialogs) return;
    // Both keys are taken before the dialog opens, so the proposed name and the exported range
    // agree even if midnight passes while it is open.
    const std::string today = todayKey(*sources_.clock);
    const std::string firstDay = dayKeyDaysBefore(*sources_.clock, kExportDaysBefore);
    SaveFileRequest request;
    request.title = tr("Export sessions CSV");
    request.proposedName = QStringLiteral("ZEMA Sessions %1.csv").arg(QString::fromStdString(today));
    request.nameFilters = {tr("Comma-separated values (*.csv)")};
    const auto target = sources_.dialogs->saveFile(this, request);
    if (!target) return;
    exportTextFile(this, *sources_.tasks, *sources_.dialogs,
                   {.target = *target,
                    .produce = [database = sources_.database, firstDay, today] {
                        return database->sessionsCSV(firstDay, today);
                    },
                    .subject = "sessions export",
                    .failureText = tr("Couldn't save the sessions file: ")},
                   {});
}

}  // namespace mevo
