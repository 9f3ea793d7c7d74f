/*
 * Three stacked rows are drawn from the app state and the settings: the service status, the
 * station code, and the last order. The row widgets stay for the life of the header, while their
 * labels are thrown away and built again on each draw. The status and last-order rows are drawn at
 * once from the model; the station row waits for a background read and stays hidden until that
 * read delivers a line. Nothing here listens to the model, so the owner must call refresh() after
 * a change.
 */
#include "ui/remoteprints/RemotePrintStatusHeader.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "models/RemoteOrderGroup.h"
#include "state/AppSettings.h"
#include "state/SecretStore.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/ElidedLabel.h"
#include "ui/common/JobBadgeWidgets.h"
#include "ui/common/TimeOfDay.h"
#include "ui/common/ToneColors.h"
#include "ui/remoteprints/RemotePrintLabels.h"

namespace mevo {
namespace {

using namespace remote_print_labels;

// Removes what a row holds, its nested rows included.
void clearLayout(QLayout& layout) {
    // takeAt hands the item over, so the item and its widget both have to be deleted here. Index 0
    // is right each time because the rest move down, and null ends the loop. A spacer or nested
    // row has no widget, and deleting null does nothing.
    while (auto* item = layout.takeAt(0)) {
        // A nested row is emptied first: deleting a layout does not delete the widgets it
        // arranges.
        if (auto* child = item->layout()) clearLayout(*child);
        delete item->widget();
        delete item;
    }
}

// Returns the widget's row, emptied and ready to fill. The first call creates it and later calls
// reuse it, since a widget that has a layout cannot be given a second one. The old labels are
// deleted at once, so keep no pointer to them between draws.
QHBoxLayout* rowOf(QWidget& widget, int spacing) {
    auto* row = qobject_cast<QHBoxLayout*>(widget.layout());
    if (!row) {
        row = new QHBoxLayout(&widget);
        row->setContentsMargins(0, 0, 0, 0);
    }
    clearLayout(*row);
    row->setSpacing(spacing);
    return row;
}

// A caption over a bold value.
void addStatusItem(QHBoxLayout& row, QWidget* parent, const QString& title, const QString& value, TextTone tone,
                   const char* name) {
    auto* item = new QWidget(parent);
    auto* column = new QVBoxLayout(item);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* caption = plainLabel(title, item, TextTone::secondary);
    caption->setFont(sized(caption->font(), kCaption));
    column->addWidget(caption);
    auto* shown = plainLabel(value, item, tone);
    shown->setObjectName(name);
    shown->setFont(sized(shown->font(), 1.0, true));
    shown->setToolTip(plainTextToolTip(value));
    // A screen reader can land on the value alone, so its name repeats the caption, as in
    // "Processed: 12".
    shown->setAccessibleName(title + QStringLiteral(": ") + value);
    column->addWidget(shown);
    row.addWidget(item);
}

}  // namespace

// The model and the settings may both be null: the rows then show the default state and "No". The
// rows that need no background read are filled right away, before the first refresh().
RemotePrintStatusHeader::RemotePrintStatusHeader(AppStateModel* model, std::shared_ptr<const AppSettings> settings,
                                                 BackgroundTask& tasks, QWidget* parent)
    : QWidget(parent), model_(model), settings_(std::move(settings)), tasks_(tasks) {
    setObjectName("RemotePrintStatusHeader");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(10);
    statusLine_ = new QWidget(this);
    statusLine_->setObjectName("statusLine");
    column->addWidget(statusLine_);
    stationLine_ = new QWidget(this);
    stationLine_->setObjectName("stationLine");
    // A hidden widget takes no space in the column, so no gap shows while there is no code.
    stationLine_->hide();
    column->addWidget(stationLine_);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    lastJobDivider_ = divider;
    column->addWidget(divider);
    lastJob_ = new QWidget(this);
    lastJob_->setObjectName("lastJobRow");
    lastJob_->setAccessibleName(tr("Last job"));
    column->addWidget(lastJob_);
    drawStatusLine();
    drawLastJob();
}

void RemotePrintStatusHeader::refresh() {
    drawStatusLine();
    drawLastJob();
    // Without settings there is no code to read: the station row stays hidden and isReadingCode()
    // stays false.
    if (!settings_) return;
    readingCode_ = true;
    // The code never leaves the worker: only its masked line does.
    tasks_.runLatest(
        this, codeReads_,
        [settings = settings_] {
            // The worker uses its own copy of the settings pointer and nothing of the header,
            // which may be gone before the read ends.
            const auto code =
                settings->secureString(AppSettings::kRemotePrintLocationCodeKey, kRemotePrintStationCodeAccount);
            return RemotePrintStationLine::from(code, settings->remotePrintSignedInAccount(),
                                                settings->remotePrintSignedInName());
        },
        [this](std::optional<RemotePrintStationLine> line) {
            readingCode_ = false;
            drawStationLine(line);
        });
}

void RemotePrintStatusHeader::drawStatusLine() {
    auto* row = rowOf(*statusLine_, 24);
    // This comes from the settings and the status below from the model; nothing here keeps the two
    // in step.
    const bool enabled = settings_ && settings_->remotePrintEnabled();
    addStatusItem(*row, statusLine_, tr("Enabled"), enabled ? tr("Yes") : tr("No"),
                  enabled ? TextTone::green : TextTone::secondary, "enabledValue");
    // Used when there is no model. It is a named local because `state` may refer to it until the
    // end of the method.
    const AppStateSnapshot empty;
    const AppStateSnapshot& state = model_ ? model_->state() : empty;
    const bool failed = state.remotePrintStatus == RemotePrintStatus::error;
    addStatusItem(*row, statusLine_, tr("Status"), text(state.remotePrintStatus.rawValue()),
                  failed ? TextTone::red : TextTone::primary, "statusValue");
    addStatusItem(*row, statusLine_, tr("Processed"), QString::number(state.remotePrintJobsProcessed),
                  TextTone::primary, "processedValue");
    addStatusItem(*row, statusLine_, tr("Last Poll"),
                  state.remotePrintLastPoll ? timeOfDayText(*state.remotePrintLastPoll) : tr("Never"),
                  TextTone::secondary, "lastPollValue");
    // Shown whenever the state holds an error, whatever the status says, so the row has four or
    // five items.
    if (state.remotePrintLastError) {
        addStatusItem(*row, statusLine_, tr("Error"), text(*state.remotePrintLastError), TextTone::red, "errorValue");
    }
    row->addStretch(1);
}

void RemotePrintStatusHeader::drawStationLine(const std::optional<RemotePrintStationLine>& line) {
    // The row is emptied before the test below, so a missing line also removes the code shown
    // earlier.
    auto* row = rowOf(*stationLine_, 6);
    stationLine_->setVisible(line.has_value());
    if (!line) return;
    // The lock marks a line with a station code, the pin a line without one.
    row->addWidget(symbolLabel(line->stationCode ? "lock.fill" : "mappin.and.ellipse", 14, stationLine_));
    auto* code = plainLabel(text(line->codeText), stationLine_);
    code->setObjectName("stationCodeText");
    code->setFont(monospaced(code->font(), kCaption));
    row->addWidget(code);
    // The row is spoken as one phrase: the code text, then a space and the signed-in text if there
    // is any.
    QString spoken = code->text();
    if (!line->signedInText.empty()) {
        auto* who = plainLabel(text(line->signedInText), stationLine_, TextTone::secondary);
        who->setObjectName("signedInText");
        who->setFont(sized(who->font(), kCaption));
        row->addWidget(who);
        spoken += QLatin1Char(' ') + who->text();
    }
    row->addStretch(1);
    stationLine_->setAccessibleName(spoken);
}

void RemotePrintStatusHeader::drawLastJob() {
    auto* row = rowOf(*lastJob_, 10);
    // Null covers both no model and no order handled yet. The pointer leads into the model's
    // state, so it must not be kept after this call.
    const auto* job = model_ && model_->state().remotePrintLastJob ? &*model_->state().remotePrintLastJob : nullptr;
    lastJob_->setVisible(job != nullptr);
    // The divider goes with the row, or a line would be left with nothing under it.
    lastJobDivider_->setVisible(job != nullptr);
    if (!job) return;
    auto* title = plainLabel(tr("Last job"), lastJob_, TextTone::secondary);
    title->setFont(sized(title->font(), kCaption));
    row->addWidget(title);
    auto* order = plainLabel(tr("Order %1").arg(text(job->orderId)), lastJob_);
    order->setObjectName("lastJobOrder");
    order->setFont(monospaced(order->font(), kCaption, true));
    row->addWidget(order);
    for (const auto route : job->routes) row->addWidget(new RouteBadge(route, lastJob_));
    // Left out when the order has no such line. This label can shorten its text, so a long
    // destination need not widen the header.
    if (const auto where = job->accountLocationLine()) {
        auto* destination = new ElidedLabel(text(*where), lastJob_);
        destination->setObjectName("lastJobDestination");
        destination->setFont(sized(destination->font(), kCaption));
        row->addWidget(destination);
    }
    auto* count = plainLabel(text(printCountText(job->itemCount)), lastJob_, TextTone::secondary);
    count->setObjectName("lastJobCount");
    count->setFont(sized(count->font(), kCaption));
    row->addWidget(count);

    using Kind = RemotePrintJobSummary::Outcome::Kind;
    // Printed and failed have their own colour and symbol. Any other kind gets the hourglass, so a
    // kind added later would look as if it were still waiting until it has a case here.
    const auto kind = job->outcome.kind();
    const TextTone tone = kind == Kind::printed ? TextTone::green : kind == Kind::failed ? TextTone::red : TextTone::secondary;
    const std::string_view symbol = kind == Kind::printed  ? "checkmark.circle.fill"
                                    : kind == Kind::failed ? "xmark.octagon.fill"
                                                           : "hourglass";
    auto* outcome = new QWidget(lastJob_);
    outcome->setObjectName("lastJobOutcome");
    outcome->setProperty("tone", toneName(tone));
    auto* outcomeRow = new QHBoxLayout(outcome);
    outcomeRow->setContentsMargins(0, 0, 0, 0);
    outcomeRow->setSpacing(4);
    outcomeRow->addWidget(symbolLabel(symbol, 12, outcome));
    auto* word = plainLabel(text(job->outcome.word()), outcome, tone);
    word->setObjectName("lastJobOutcomeText");
    word->setFont(sized(word->font(), kCaption, true));
    outcomeRow->addWidget(word);
    // The row has room for the outcome word only, so the reason for a failure goes into the
    // tooltip and the spoken name.
    if (kind == Kind::failed) {
        outcome->setToolTip(plainTextToolTip(text(job->outcome.message())));
        outcome->setAccessibleName(tr("Failed: %1").arg(text(job->outcome.message())));
    } else {
        outcome->setAccessibleName(word->text());
    }
    row->addWidget(outcome);
    row->addStretch(1);
}

}  // namespace mevo
