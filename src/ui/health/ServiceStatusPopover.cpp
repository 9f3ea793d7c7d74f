/*
 * Fills a popup with the overall health, a scrolling list of services and a count of those up. The
 * constructor builds the fixed frame of header, list and footer; rebuild() then empties and
 * refills their layouts from the model's state whenever a watched property changes. Rows pass
 * through orderedServices, which sets their order, and serviceRow, which draws one service and its
 * Restart button. A press on that button goes out through the `restart_` callback.
 */
#include "ui/health/ServiceStatusPopover.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <array>

#include "models/HealthTexts.h"
#include "state/AppSettings.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/OutsideText.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/StatusDisc.h"
#include "ui/common/ToneColors.h"
#include "ui/health/HealthLook.h"
#include "ui/health/HealthWidgets.h"

namespace mevo {

namespace {

using Property = AppState::Property;

// The fixed order of the rows; "imageSync" follows only while folder sync is on.
constexpr std::array<const char*, 10> kServiceOrder = {"network",     "rendex",      "spoolwick",  "httpServer",
                                                      "database",    "heartbeat",   "credentials", "remotePrint",
                                                      "imageIndex",  "catalog"};
// Kept out of the array because orderedServices appends it by the setting.
constexpr const char* kImageSync = "imageSync";

// The cast drops fractions towards zero: 59.9 s counts as 59.
std::chrono::seconds since(Clock::TimePoint then, Clock::TimePoint now) {
    return std::chrono::duration_cast<std::chrono::seconds>(now - then);
}

QString text(const std::string& value) { return QString::fromStdString(value); }

// One service row, tinted red while the service is down.
class ServiceRow : public QWidget {
public:
    ServiceRow(bool alive, QWidget* parent) : QWidget(parent), alive_(alive) {}

protected:
    // Runs before the child labels paint, so the faint tint lies behind the text.
    void paintEvent(QPaintEvent*) override {
        if (alive_) return;
        QColor tint = toneColor(TextTone::red, palette());
        tint.setAlphaF(0.05);
        QPainter(this).fillRect(rect(), tint);
    }

private:
    bool alive_;
};

// Constructing the layout with its owner installs it there, which is how rebuild() finds it again
// through layout().
QHBoxLayout* insetRow(QWidget* owner) {
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(12, 6, 12, 6);
    return row;
}

}  // namespace

ServiceStatusPopover::ServiceStatusPopover(AppStateModel& model, std::shared_ptr<AppSettings> settings,
                                           std::shared_ptr<const Clock> clock, Restart restart, QWidget* parent)
    : QWidget(parent, Qt::Popup),
      model_(model),
      settings_(std::move(settings)),
      clock_(std::move(clock)),
      restart_(std::move(restart)) {
    setObjectName("ServiceStatusPopover");
    // Closing destroys the popover, so a pointer to it must not be used afterwards and each
    // opening needs a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    // A press on the row that opened it only closes it, as a second tap should.
    setAttribute(Qt::WA_NoMouseReplay);
    setFixedWidth(kWidth);
    // Focus moves in when it opens, so a keyboard or screen-reader user lands in it (Tab to
    // the Restart buttons, Escape closes it).
    setFocusPolicy(Qt::StrongFocus);
    setFocus(Qt::PopupFocusReason);

    header_ = new QWidget(this);
    header_->setObjectName("popoverHeader");
    insetRow(header_);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("popoverServiceList");
    scroll->setFrameShape(QFrame::NoFrame);
    // The list takes the viewport's width, which lets long error lines wrap rather than run off to
    // the side.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMaximumHeight(kListMaxHeight);
    list_ = new QWidget(scroll);
    auto* rows = new QVBoxLayout(list_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(1);
    // Qt needs the widget's layout in place before setWidget, or the rows would not show.
    scroll->setWidget(list_);
    footer_ = new QWidget(this);
    footer_->setObjectName("popoverFooter");
    insetRow(footer_);

    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 8, 0, 8);
    column_->setSpacing(0);
    column_->addWidget(header_);
    column_->addWidget(horizontalDivider(this));
    column_->addWidget(scroll);
    column_->addWidget(horizontalDivider(this));
    column_->addWidget(footer_);

    // The other properties are ignored, so a new one that rebuild() reads must be added here to
    // refresh the popover. The folder sync setting is no state property and is read again at each
    // rebuild.
    connect(&model_, &AppStateModel::changed, this, [this](Property property) {
        switch (property) {
            case Property::isRunning:
            case Property::databaseFailed:
            case Property::startTime:
            case Property::serviceStatuses:
            case Property::totalRestartCount: rebuild(); break;
            default: break;
        }
    });
    rebuild();
}

// For each id in the fixed order it takes the first row that matches. Rows with other ids are left
// out, and an id without a row leaves no gap: rows "catalog", "other", "network" give "network",
// "catalog".
std::vector<ServiceStatus> ServiceStatusPopover::orderedServices(const std::vector<ServiceStatus>& rows,
                                                                 bool folderSyncEnabled) {
    std::vector<std::string> order(kServiceOrder.begin(), kServiceOrder.end());
    if (folderSyncEnabled) order.emplace_back(kImageSync);
    std::vector<ServiceStatus> shown;
    for (const auto& id : order) {
        for (const auto& row : rows) {
            if (row.id == id) {
                shown.push_back(row);
                break;
            }
        }
    }
    return shown;
}

// Replaces the contents but keeps the three layouts. The casts to their concrete types hold
// because the constructor made them so.
void ServiceStatusPopover::rebuild() {
    const auto& state = model_.state();
    // Read once, so the uptime and all the activity ages are measured from the same moment.
    const auto now = clock_->now();
    const auto look = healthLook(state.overallHealth, state.databaseFailed);

    auto* headerRow = static_cast<QHBoxLayout*>(header_->layout());
    clearLayout(headerRow);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* headline = textLabel(tr(look.headline), TextSize::headline, TextTone::primary, header_);
    headline->setObjectName("popoverHeadline");
    // The popover itself carries the headline as its name, so a screen reader hears the overall
    // health on entering it.
    setAccessibleName(headline->text());
    titles->addWidget(headline);
    if (state.startTime) {
        auto* uptime = textLabel(tr("Uptime: %1").arg(text(health_texts::popoverUptime(since(*state.startTime, now)))),
                                 TextSize::caption, TextTone::secondary, header_);
        uptime->setObjectName("popoverUptime");
        titles->addWidget(uptime);
    }
    if (state.totalRestartCount >= 1) {
        auto* total = textLabel(text(health_texts::totalRestarts(state.totalRestartCount)), TextSize::caption,
                                TextTone::orange, header_);
        total->setObjectName("popoverRestartTotal");
        titles->addWidget(total);
    }
    // Hands the nested layout to the row, so the next clearLayout reaches its labels too.
    headerRow->addLayout(titles);
    headerRow->addStretch(1);
    auto* disc = new StatusDisc(toneColor(look.tone, palette()), 12, header_);
    disc->setObjectName("popoverHealthDisc");
    headerRow->addWidget(disc, 0, Qt::AlignVCenter);

    auto* rows = static_cast<QVBoxLayout*>(list_->layout());
    clearLayout(rows);
    for (const auto& row : orderedServices(state.serviceStatuses, settings_->folderSyncEnabled())) {
        rows->addWidget(serviceRow(row, now));
    }
    // Takes up the spare height, keeping a short list at the top instead of spreading its rows.
    rows->addStretch(1);

    auto* footerRow = static_cast<QHBoxLayout*>(footer_->layout());
    clearLayout(footerRow);
    auto* count = textLabel(text(health_texts::servicesUp(state.servicesUpCount, state.servicesMonitoredCount)),
                            TextSize::caption, TextTone::secondary, footer_);
    count->setObjectName("popoverServiceCount");
    footerRow->addWidget(count);
    footerRow->addStretch(1);
    // The tick follows the overall health, not a comparison of the two counts.
    if (state.overallHealth == HealthLevel::operational) {
        auto* check = symbolLabel("checkmark.circle.fill", 12, footer_);
        check->setObjectName("popoverAllUp");
        footerRow->addWidget(check);
    }
    // A popup is its own window and no outer layout resizes it, so it is fitted again after rows
    // come or go.
    adjustSize();
}

// Builds up to three lines: the status, the last error if there is one, and the details. The row
// is parented to `list_`, and the caller adds it to the layout.
QWidget* ServiceStatusPopover::serviceRow(const ServiceStatus& row, Clock::TimePoint now) {
    auto* widget = new ServiceRow(row.isAlive, list_);
    widget->setObjectName(text("service_" + row.id));
    widget->setAccessibleName(QStringLiteral("%1: %2").arg(text(row.displayName), row.isAlive ? tr("Up") : tr("Down")));
    auto* lines = new QVBoxLayout(widget);
    lines->setContentsMargins(12, 6, 12, 6);
    lines->setSpacing(3);

    auto* status = new QHBoxLayout;
    status->setSpacing(6);
    status->addWidget(symbolLabel(row.icon, 16, widget));
    auto* name = textLabel(text(row.displayName), TextSize::body, TextTone::primary, widget, QFont::Medium);
    name->setObjectName("serviceName");
    status->addWidget(name);
    status->addStretch(1);
    auto* state = textLabel(row.isAlive ? tr("Up") : tr("Down"), TextSize::caption,
                            row.isAlive ? TextTone::green : TextTone::red, widget, QFont::DemiBold);
    state->setObjectName("serviceState");
    status->addWidget(state);
    lines->addLayout(status);

    if (row.lastError) {
        auto* errorLine = new QHBoxLayout;
        // 22 is the 16 px icon plus the 6 px spacing, so the error and detail lines start under
        // the service's name.
        errorLine->setContentsMargins(22, 0, 0, 0);
        errorLine->setSpacing(4);
        errorLine->addWidget(symbolLabel("exclamationmark.triangle.fill", 9, widget), 0, Qt::AlignTop);
        auto* error = textLabel(text(*row.lastError), TextSize::smallCaption, TextTone::secondary, widget);
        error->setObjectName("serviceError");
        error->setWordWrap(true);
        // At most two lines: the label is held to their height and shows the rest as its tooltip.
        error->setMaximumHeight(error->fontMetrics().lineSpacing() * 2);
        error->setToolTip(plainTextToolTip(text(*row.lastError)));
        errorLine->addWidget(error, 1);
        lines->addLayout(errorLine);
    }

    auto* detail = new QHBoxLayout;
    detail->setContentsMargins(22, 0, 0, 0);
    detail->setSpacing(12);
    // Needs both parts: a label without a time, or a time without a label, shows nothing.
    if (row.lastActivityLabel && row.lastActivityTime) {
        auto* activity = textLabel(
            text(*row.lastActivityLabel + " " + health_texts::timeAgo(since(*row.lastActivityTime, now))),
            TextSize::smallCaption, TextTone::secondary, widget);
        activity->setObjectName("serviceActivity");
        detail->addWidget(activity);
    }
    if (row.restartCount >= 1) {
        auto* restarts = textLabel(text(health_texts::restarts(row.restartCount)), TextSize::smallCaption,
                                   TextTone::orange, widget);
        restarts->setObjectName("serviceRestarts");
        detail->addWidget(restarts);
    }
    // Stands before the button, pushing it to the right edge.
    detail->addStretch(1);
    // A service that is up gets no button, even if it can be restarted.
    if (!row.isAlive && row.restartable) {
        auto* restart = new QPushButton(tr("Restart"), widget);
        restart->setObjectName("serviceRestart");
        restart->setAccessibleName(tr("Restart %1").arg(text(row.displayName)));
        QFont small = restart->font();
        // A size of -1 means the font is set in pixels and is left as it is.
        if (small.pointSizeF() > 0) small.setPointSizeF(small.pointSizeF() * 0.8);
        restart->setFont(small);
        // The id is copied because `row` refers to a list that lives only as long as the loop in
        // rebuild(), while the click comes later.
        connect(restart, &QPushButton::clicked, this, [this, id = row.id] {
            // An empty callback makes the button do nothing; calling it would throw.
            if (restart_) restart_(id);
        });
        detail->addWidget(restart);
    }
    lines->addLayout(detail);
    return widget;
}

}  // namespace mevo
