/*
 * Shows the season schedules as rows and lets staff add and delete them. An addition or deletion
 * goes to the CredentialsModel, and its changed signal makes redraw throw the rows away and build
 * them again from the snapshot, so a row holds no state worth keeping. New schedules come from a
 * sheet, of which one can be open at a time.
 */
#include "ui/settings/CredentialSchedulesTab.h"

#include <QDateTime>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <chrono>

#include "ui/common/Badge.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/ToneColors.h"
#include "ui/common/TintedSymbol.h"
#include "ui/common/ToneLine.h"
#include "ui/settings/AddSeasonSheet.h"
#include "ui/settings/SettingsPaneApi.h"

namespace mevo {

namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }

// The year in this machine's time zone, not in UTC. At 23:30 UTC on 31 December a machine one hour
// ahead already gets the new year.
int yearOf(Clock::TimePoint time) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms).date().year();
}

// The months and days are shown as held, with no check of their order, so a season across the new
// year reads naturally: month 11 day 15 to month 1 day 5 becomes "Nov 15 – Jan 5" in English.
QString rangeText(const CredentialSchedule& schedule) {
    return QStringLiteral("%1 %2 \u2013 %3 %4")
        .arg(shortMonthName(schedule.startMonth))
        .arg(schedule.startDay)
        .arg(shortMonthName(schedule.endMonth))
        .arg(schedule.endDay);
}

Badge* greyBadge(const char* name, const QString& label, QWidget* parent) {
    auto* badge = new Badge(BadgeContent{label, QIcon(), BadgeLook{TextTone::secondary, 0.15}}, parent);
    badge->setObjectName(name);
    return badge;
}

}  // namespace

CredentialSchedulesTab::CredentialSchedulesTab(CredentialTabServices services, QWidget* parent)
    : QScrollArea(parent), services_(std::move(services)) {
    setObjectName("CredentialSchedulesTab");
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // Reads services_ and not the parameter, which has been moved from by now.
    model_ = new CredentialsModel(services_.mainLoop, services_.manager, this);

    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);

    auto* intro = new QGroupBox(content);
    auto* introColumn = new QVBoxLayout(intro);
    introColumn->addWidget(toneCaption("schedulesHelp",
                                       tr("Assign credential sets to date ranges. Higher priority wins on overlap."),
                                       TextTone::secondary, intro));
    auto* addRow = new QHBoxLayout;
    addRow->addStretch();
    auto* add = new QPushButton(tr("+ Add Season"), intro);
    add->setObjectName("addSeasonButton");
    add->setFont(scaledFont(add->font(), 0.85));
    addRow->addWidget(add);
    introColumn->addLayout(addRow);
    column->addWidget(intro);

    // Made once and kept outside the row list, so redraw only has to show or hide it.
    empty_ = toneCaption("noSchedules", tr("No schedules \u2014 using first credential set year-round"),
                         TextTone::secondary, content);
    column->addWidget(empty_);

    list_ = new QWidget(content);
    rows_ = new QVBoxLayout(list_);
    rows_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(list_);
    column->addStretch();
    setWidget(content);

    connect(add, &QPushButton::clicked, this, &CredentialSchedulesTab::openAddSeason);
    connect(model_, &CredentialsModel::changed, this, &CredentialSchedulesTab::redraw);
    // The first fill from the snapshot held now; the signal connected above brings only later
    // changes.
    redraw();
}

// Rebuilds the whole list rather than comparing old and new rows. It may run at any moment the
// model changes, so nothing outside may keep a pointer to a row.
void CredentialSchedulesTab::redraw() {
    while (auto* item = rows_->takeAt(0)) {
        // takeAt only takes the item out of the layout. The widget and the item are separate
        // objects, and both have to be deleted here.
        delete item->widget();
        delete item;
    }
    const auto& schedules = model_->snapshot().schedules;
    empty_->setVisible(schedules.empty());
    for (const auto& schedule : schedules) {
        auto* group = new QGroupBox(list_);
        group->setObjectName(text("schedule:" + schedule.id));
        auto* row = new QHBoxLayout(group);
        auto* names = new QVBoxLayout;
        auto* setName = new QLabel(text(schedule.credentialSetName), group);
        setName->setObjectName("scheduleSetName");
        setName->setTextFormat(Qt::PlainText);
        setName->setFont(scaledFont(setName->font(), 1.0, QFont::Medium));
        names->addWidget(setName);
        names->addWidget(toneCaption("scheduleRange", rangeText(schedule), TextTone::secondary, group));
        row->addLayout(names, 1);

        // A recurring schedule shows "Yearly" and hides any year it holds. Otherwise the year is
        // shown if there is one and it is not 0: 2026 gives a "2026" badge, while 0 or no year
        // gives none.
        if (schedule.recurring) row->addWidget(greyBadge("yearlyBadge", tr("Yearly"), group));
        auto* priority = new QLabel(QStringLiteral("P%1").arg(schedule.priority), group);
        priority->setObjectName("schedulePriority");
        priority->setFont(scaledFont(QFontDatabase::systemFont(QFontDatabase::FixedFont), 0.85));
        setTone(*priority, TextTone::secondary);
        row->addWidget(priority);
        if (!schedule.recurring && schedule.year && *schedule.year != 0) {
            row->addWidget(greyBadge("yearBadge", QString::number(*schedule.year), group));
        }
        auto* trash = new QToolButton(group);
        trash->setObjectName("deleteScheduleButton");
        // The button shows only an icon, and the rows' buttons look alike; the set name and range
        // tell a screen reader which schedule this one deletes.
        trash->setAccessibleName(tr("Delete schedule %1, %2").arg(text(schedule.credentialSetName), rangeText(schedule)));
        trash->setToolTip(tr("Delete"));
        trash->setAutoRaise(true);
        trash->setIcon(tintedSymbolIcon("trash", toneColor(TextTone::red, palette()), 16));
        row->addWidget(trash);
        // The id is copied because the schedule it comes from belongs to a snapshot that later
        // changes can replace.
        connect(trash, &QToolButton::clicked, this, [this, id = schedule.id] { model_->deleteSchedule(id); });
        rows_->addWidget(group);
    }
}

// Opens the sheet without waiting for it: open() returns at once, and a finished schedule arrives
// later through the lambda. The sheet is a child of this tab and cannot outlive the pointer the
// lambda holds.
void CredentialSchedulesTab::openAddSeason() {
    // A second click while the sheet is open does nothing, so what has been typed there is kept.
    if (sheet_) return;
    QStringList names;
    for (const auto& set : model_->snapshot().sets) names << text(set.name);
    // A clock handed in with the services comes first, the system clock otherwise. The year is
    // taken at opening, so a tab left open over the new year still gives the sheet the right one.
    const int year = yearOf((services_.clock ? services_.clock : systemClock())->now());
    sheet_ = new AddSeasonSheet(
        names, year, [this](CredentialSchedule schedule) { model_->addSchedule(std::move(schedule)); }, this);
    sheet_->setAttribute(Qt::WA_DeleteOnClose);
    // Closed is gone for the tab, even before the deferred delete.
    connect(sheet_, &QDialog::finished, this, [this] { sheet_ = nullptr; });
    sheet_->open();
}

std::unique_ptr<QWidget> makeCredentialSchedulesPane(const SettingsPaneContext& context) {
    // context.context is dereferenced here and must not be null.
    return std::make_unique<CredentialSchedulesTab>(CredentialTabServices::from(*context.context));
}

}  // namespace mevo
