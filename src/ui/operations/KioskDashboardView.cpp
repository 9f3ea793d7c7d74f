/*
 * Shows the day at a glance and keeps it current from two sources that meet in the draw methods.
 * Changes of the model's state arrive through onStateChanged and redraw the parts they concern.
 * The database figures come from reload, a chain of three reads (revenue, sessions, products) that
 * starts each one after the one before has answered. The loading_ flag covers the whole chain,
 * from reload to the last answer or the first failure. The refresh timer runs only between
 * showEvent and hideEvent, and buildContent must have made the widgets before a draw method is
 * called.
 */
#include "ui/operations/KioskDashboardView.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "models/DashboardFigures.h"
#include "state/AppSettings.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/PaneTitle.h"
#include "ui/common/StatusDisc.h"
#include "ui/common/ToneColors.h"
#include "ui/operations/DashboardBoxes.h"
#include "ui/operations/StatCard.h"
#include "ui/pane/PaneContext.h"

namespace mevo {
namespace {

namespace boxes = dashboard_boxes;
using Property = AppState::Property;

// The fixed part of a card. Only its value changes later, through drawCards, which finds the card
// by its index in this table.
struct CardSpec {
    const char* objectName;
    const char* caption;
    const char* symbol;
    TextTone tone;
};
// Top row, then bottom row; the order of dashboard::CardTexts.
constexpr std::array<CardSpec, 6> kCards{{
    {"printsTodayCard", QT_TRANSLATE_NOOP("KioskDashboardView", "Prints Today"), "printer.fill", TextTone::blue},
    {"revenueCard", QT_TRANSLATE_NOOP("KioskDashboardView", "Revenue"), "dollarsign.circle.fill", TextTone::green},
    {"ordersCard", QT_TRANSLATE_NOOP("KioskDashboardView", "Orders"), "cart.fill", TextTone::orange},
    {"avgOrderCard", QT_TRANSLATE_NOOP("KioskDashboardView", "Avg Order"), "chart.line.uptrend.xyaxis", TextTone::purple},
    {"sessionsCard", QT_TRANSLATE_NOOP("KioskDashboardView", "Sessions"), "person.2.fill", TextTone::teal},
    {"discountsCard", QT_TRANSLATE_NOOP("KioskDashboardView", "Discounts"), "tag.fill", TextTone::red},
}};

// What a read off the UI thread brings back: its value, or why there is none.
template <typename T>
struct Answer {
    // Without a value the read failed, and only then does the error text count.
    std::optional<T> value;
    std::string error;
};

// The object name is set apart from the title, so a box can still be found by name when the title
// is translated.
QGroupBox* box(const QString& title, const char* objectName, QWidget* parent) {
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(objectName);
    return group;
}

}  // namespace

// Passes default-made queries to the constructor below. The model and the tasks are dereferenced
// here, so the context must hold both; settings and database may be null.
KioskDashboardView::KioskDashboardView(const PaneContext& context, QWidget* parent)
    : KioskDashboardView(*context.model, context.services.settings, context.services.database, *context.tasks, {},
                         parent) {}

// The model and the tasks are kept as references and must outlive the view, while settings and
// database are shared. The timer is only prepared here: showEvent starts it, so a pane that is
// built but not shown reads nothing from the database.
KioskDashboardView::KioskDashboardView(AppStateModel& model, std::shared_ptr<AppSettings> settings,
                                       std::shared_ptr<DatabaseService> database, BackgroundTask& tasks,
                                       DashboardQueries queries, QWidget* parent)
    : QScrollArea(parent),
      model_(model),
      settings_(std::move(settings)),
      database_(std::move(database)),
      tasks_(tasks),
      queries_(std::move(queries)) {
    setObjectName("KioskDashboardView");
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    refreshTimer_ = new QTimer(this);
    refreshTimer_->setObjectName("refreshTimer");
    refreshTimer_->setInterval(kRefreshMs);
    connect(refreshTimer_, &QTimer::timeout, this, &KioskDashboardView::reload);
    connect(&model_, &AppStateModel::changed, this, &KioskDashboardView::onStateChanged);
    buildContent();
}

KioskDashboardView::~KioskDashboardView() = default;

// Builds the widget tree once, under one content widget that setWidget hands over to the scroll
// area. The draw methods use the pointers stored here without checking them, which is why they are
// called only at the end.
void KioskDashboardView::buildContent() {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);

    auto* header = new QHBoxLayout();
    header->setContentsMargins(0, 0, 0, 4);
    header->addWidget(paneTitleLabel(tr("Dashboard"), content));
    header->addStretch(1);
    // Starts with an invalid colour; drawServerState gives it the real one at the end of this
    // method.
    serverDisc_ = new StatusDisc(QColor(), 10, content);
    header->addWidget(serverDisc_);
    header->addSpacing(6);
    serverState_ = new QLabel(content);
    serverState_->setObjectName("serverState");
    QFont stateFont = serverState_->font();
    stateFont.setBold(true);
    serverState_->setFont(stateFont);
    header->addWidget(serverState_);
    column->addLayout(header);

    auto* grid = new QGridLayout();
    grid->setSpacing(12);
    // Three cards to a row: index 4, the sessions card, lands in row 4 / 3 = 1 and column 4 % 3 =
    // 1, the middle of the bottom row.
    for (std::size_t index = 0; index < kCards.size(); ++index) {
        const auto& spec = kCards[index];
        auto* card = new StatCard(spec.symbol, spec.tone, tr(spec.caption), content);
        card->setObjectName(spec.objectName);
        cards_[index] = card;
        grid->addWidget(card, static_cast<int>(index / 3), static_cast<int>(index % 3));
    }
    // Equal stretch shares the spare width evenly between the three columns.
    for (int gridColumn = 0; gridColumn < 3; ++gridColumn) grid->setColumnStretch(gridColumn, 1);
    column->addLayout(grid);

    readError_ = new QLabel(content);
    readError_->setObjectName("readError");
    // The label shows the text of an exception. With the default format, text that looks like
    // markup would be rendered as rich text.
    readError_->setTextFormat(Qt::PlainText);
    readError_->setWordWrap(true);
    setTone(*readError_, TextTone::red);
    // A hidden widget takes no room in the layout, so there is no gap until loadFailed shows it.
    readError_->hide();
    column->addWidget(readError_);

    auto* pair = new QHBoxLayout();
    pair->setSpacing(20);
    kiosks_ = box(tr("Prints by Kiosk"), "printsByKiosk", content);
    sessionsBox_ = box(tr("Sessions"), "sessionsBox", content);
    // Aligned to the top, the shorter box of the pair keeps its own height instead of being
    // stretched to its neighbour's.
    pair->addWidget(kiosks_, 1, Qt::AlignTop);
    pair->addWidget(sessionsBox_, 1, Qt::AlignTop);
    column->addLayout(pair);

    packages_ = box(tr("Packages Printed Today"), "packagesPrinted", content);
    column->addWidget(packages_);
    remotePrints_ = box(tr("Remote Prints"), "remotePrints", content);
    column->addWidget(remotePrints_);
    requests_ = box(tr("Recent Requests"), "recentRequests", content);
    column->addWidget(requests_);
    // Takes up the spare height of a tall window, so that the boxes above are not pulled apart.
    column->addStretch(1);
    setWidget(content);

    // Every part is drawn once with what is known now. The database figures have not been read
    // yet, so their parts start from empty values.
    drawServerState();
    drawCards();
    drawKiosks();
    drawSessions();
    drawPackages();
    drawRemotePrints();
    drawRequests();
}

// The remote printing switch has no case in onStateChanged, so a change made while the pane was
// hidden is picked up here. The direct reload spares the first figures a wait of one timer
// interval.
void KioskDashboardView::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    drawRemotePrints();
    reload();
    refreshTimer_->start();
}

// Stops further refreshes only. A chain of reads already under way is not cancelled here, and its
// answers may still be drawn into the hidden pane.
void KioskDashboardView::hideEvent(QHideEvent* event) {
    QScrollArea::hideEvent(event);
    refreshTimer_->stop();
}

// Redraws just the parts that show the changed property. The database figures are not touched:
// they change through reload alone.
void KioskDashboardView::onStateChanged(AppState::Property property) {
    switch (property) {
    case Property::isRunning: drawServerState(); break;
    // The total on the first card and the box per kiosk come from the same counts, so both are
    // redrawn together and cannot disagree.
    case Property::printCountsByKiosk:
    case Property::printCountsDate:
        drawCards();
        drawKiosks();
        break;
    case Property::requestLog: drawRequests(); break;
    case Property::remotePrintStatus:
    case Property::remotePrintJobsProcessed:
    case Property::remotePrintLastPoll:
    case Property::remotePrintLastError:
    case Property::remotePrintLastJob: drawRemotePrints(); break;
    default: break;
    }
}

void KioskDashboardView::reload() {
    // A slow database never piles loads up: a refresh while one runs starts none.
    if (!database_ || loading_) return;
    // Set before the first read and cleared in two places: after the products have landed, or in
    // loadFailed. If the sessions read fails, for example, the new revenue is already on its card,
    // the sessions and packages keep their earlier values, the products are not read, and the next
    // refresh begins again with the revenue.
    loading_ = true;
    // Each figure is shown as soon as its read answers, so the cards change one after another.
    readNext<RevenueSummary>(
        queries_.revenue,
        [this](RevenueSummary revenue) {
            revenue_ = revenue;
            // The cards are drawn from both summaries, so for a moment new revenue stands beside
            // the sessions of the load before.
            drawCards();
        },
        [this] {
            readNext<SessionSummary>(
                queries_.sessions,
                [this](SessionSummary sessions) {
                    // Feeds two parts, the cards and the sessions box, and both have to be
                    // redrawn.
                    sessions_ = sessions;
                    drawCards();
                    drawSessions();
                },
                [this] {
                    readNext<std::vector<ProductPrintCount>>(
                        queries_.products,
                        [this](std::vector<ProductPrintCount> products) {
                            topProducts_ = std::move(products);
                            drawPackages();
                        },
                        [this] {
                            loading_ = false;
                            // An earlier error goes away only when all three reads have answered.
                            // While a retry is still running, the message stays.
                            readError_->hide();
                        });
                });
        });
}

template <typename T>
void KioskDashboardView::readNext(std::function<T(DatabaseService&)> query, std::function<void(T)> store,
                                  std::function<void()> next) {
    // The query runs in the task and gets the database alone, nothing of the view. Its copy of the
    // shared pointer keeps the database alive until the read ends, even if the view is gone by
    // then. Storing and drawing happen in the second function, which may touch the widgets.
    tasks_.runLatest(
        this, generation_,
        [database = database_, query = std::move(query)]() -> Answer<T> {
            // Whatever the query throws becomes an answer with an error. An exception that escaped
            // would bypass loadFailed, and with loading_ still set reload would start nothing
            // more.
            try {
                return {query(*database), {}};
            } catch (const std::exception& error) {
                return {std::nullopt, error.what()};
            } catch (...) {
                return {std::nullopt, "unknown error"};
            }
        },
        [this, store = std::move(store), next = std::move(next)](Answer<T> answer) {
            // A failure ends the chain: neither store nor next is called, so the figure keeps its
            // old value and the later reads are skipped.
            if (!answer.value) {
                loadFailed(answer.error);
                return;
            }
            // Stored and drawn before next starts the following read, so this figure does not wait
            // for the rest.
            store(std::move(*answer.value));
            next();
        });
}

// Clearing loading_ is what allows a retry: the next timeout, or the next time the pane is shown,
// starts the chain from its beginning.
void KioskDashboardView::loadFailed(const std::string& error) {
    // The figures on screen stay: a failed read is not an empty day.
    loading_ = false;
    readError_->setText(tr("Could not read today's figures: %1").arg(QString::fromStdString(error)));
    readError_->show();
}

void KioskDashboardView::drawServerState() {
    const bool running = model_.state().isRunning;
    const TextTone tone = running ? TextTone::green : TextTone::red;
    // The tone is turned into a colour with the palette of this moment. Disc and label share one
    // tone, and the label also says the state in words.
    serverDisc_->setColour(toneColor(tone, palette()));
    serverState_->setText(running ? tr("Server Running") : tr("Server Stopped"));
    setTone(*serverState_, tone);
}

// Called from both sides, when the model's counts change and when a database read lands, so it
// always combines the latest of each. The two summaries are empty optionals until their first read
// has answered.
void KioskDashboardView::drawCards() {
    const auto texts = dashboard::cardTexts(model_.totalPrintCount(), revenue_, sessions_);
    // Must stand in the order of kCards, since value and card are matched by index alone: index 3
    // is the average order and goes to avgOrderCard. The pointers refer into texts, which lives
    // until the method ends.
    const std::array<const std::string*, 6> values{&texts.printsToday, &texts.revenue,  &texts.orders,
                                                   &texts.avgOrder,    &texts.sessions, &texts.discounts};
    for (std::size_t index = 0; index < cards_.size(); ++index) {
        cards_[index]->setValue(QString::fromStdString(*values[index]));
    }
}

void KioskDashboardView::drawKiosks() {
    const auto counts = dashboard::sortedKioskCounts(model_.printCountsByKiosk());
    boxes::setContent(*kiosks_, counts.empty() ? boxes::emptyText(tr("No prints today"), 60) : boxes::kioskLines(counts));
}

// The summary may still be without a value here. It is passed on as it is, and the placeholder
// depends only on whether any lines come back.
void KioskDashboardView::drawSessions() {
    const auto lines = dashboard::sessionLines(sessions_);
    boxes::setContent(*sessionsBox_,
                      lines.empty() ? boxes::emptyText(tr("No sessions today"), 60) : boxes::figureLines(lines));
}

// The list is empty before the first read as well as on a day without prints, and both show the
// same placeholder.
void KioskDashboardView::drawPackages() {
    boxes::setContent(*packages_, topProducts_.empty()
                                      ? boxes::emptyText(tr("No prints recorded yet today"), 60)
                                      : boxes::packageTable(dashboard::packageLines(topProducts_)));
}

void KioskDashboardView::drawRemotePrints() {
    // The switch is read at every redraw: staff may turn remote printing on or off meanwhile.
    const bool enabled = settings_ && settings_->remotePrintEnabled();
    remotePrints_->setVisible(enabled);
    // Missing settings count as switched off. The hidden box keeps its old content, which is
    // replaced at the first redraw after the switch is on again.
    if (!enabled) return;
    const auto& state = model_.state();
    boxes::setContent(*remotePrints_, boxes::remotePrints({state.remotePrintStatus, state.remotePrintJobsProcessed,
                                                           state.remotePrintLastPoll, state.remotePrintLastError,
                                                           state.remotePrintLastJob}));
}

// Works on a reference to the model's log and shows at most kRecentRequestLines of it, the newest
// at the top.
void KioskDashboardView::drawRequests() {
    const auto& log = model_.state().requestLog;
    boxes::setContent(*requests_, log.empty() ? boxes::emptyText(tr("No requests yet"), 40)
                                              : boxes::requestLines(dashboard::newestFirst(log, dashboard::kRecentRequestLines)));
}

}  // namespace mevo
