/*
 * Turns dashboard figures into fresh widget trees and keeps no state between calls. Each builder
 * returns a parentless widget that owns its labels and layouts; setContent() then hands that tree
 * to a group box and deletes the one shown before. Kiosk counts and figure lists share one line
 * helper, packages use a grid, and requests and remote prints lay out their own rows. An update
 * therefore means building the content again, not changing labels in place.
 */
#include "ui/operations/DashboardBoxes.h"

#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/common/ElidedLabel.h"
#include "ui/common/JobBadgeWidgets.h"
#include "ui/common/OutsideText.h"
#include "ui/common/StatusDisc.h"
#include "ui/common/TimeOfDay.h"
#include "ui/common/ToneColors.h"

namespace mevo::dashboard_boxes {
namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }

// Qt labels guess the format by default, so a value such as "<b>x</b>" would be rendered bold;
// plain text shows its characters as they are.
QLabel* plainLabel(const QString& value, QWidget* parent, TextTone tone = TextTone::primary) {
    auto* label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText);
    if (tone != TextTone::primary) setTone(*label, tone);
    return label;
}

QFont scaled(QFont font, qreal factor, bool bold) {
    font.setPointSizeF(font.pointSizeF() * factor);
    font.setBold(bold);
    return font;
}

QFont monospaceCaption() { return scaled(QFontDatabase::systemFont(QFontDatabase::FixedFont), 0.9, false); }

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// A label, a flexible space and a bold figure; 4 px above and below, a divider after it. A
// label that came from a kiosk is cut to the width with the whole text in its tooltip, its
// direction controls removed.
void addFigureLine(QVBoxLayout& column, QWidget* parent, const QString& label, TextTone labelTone,
                   const QString& value, TextTone valueTone, bool fromKiosk = false) {
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 4, 0, 4);
    if (fromKiosk) {
        // The name takes all spare width, which pushes the figure to the right edge and leaves the
        // label room before it is cut.
        auto* name = new ElidedLabel(withoutBidiControls(label), parent);
        name->setObjectName("label");
        if (labelTone != TextTone::primary) setTone(*name, labelTone);
        row->addWidget(name, 1);
    } else {
        auto* name = plainLabel(label, parent, labelTone);
        name->setObjectName("label");
        row->addWidget(name);
        // A plain label keeps its natural width, so this stretch does the pushing instead.
        row->addStretch(1);
    }
    auto* figure = plainLabel(value, parent, valueTone);
    figure->setObjectName("value");
    figure->setFont(scaled(figure->font(), 1.0, true));
    row->addWidget(figure);
    // The labels already belong to `parent`; the row layout gets its owner only here, so `column`
    // must be the layout of `parent`.
    column.addLayout(row);
    column.addWidget(divider(parent));
}

// Returns the widget and sets `column` to its layout. The widget owns the layout, so `column` is
// valid only while the widget lives. Spacing is zero because the rows bring their own margins.
std::unique_ptr<QWidget> columnWidget(QVBoxLayout*& column) {
    auto widget = std::make_unique<QWidget>();
    column = new QVBoxLayout(widget.get());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return widget;
}

}  // namespace

// Needs a non-null `content`. A box without a layout gets one on first use, and later calls reuse
// it.
void setContent(QGroupBox& box, std::unique_ptr<QWidget> content) {
    auto* layout = box.layout();
    if (!layout) layout = new QVBoxLayout(&box);
    // takeAt(0) passes the item to the caller and moves the others up, so index 0 is right until
    // the layout is empty. Deleting an item does not delete its widget, hence both deletes. The
    // old widgets are gone at once: no pointer into them may be kept.
    while (auto* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The box becomes the parent before release() gives up ownership, so the widget always has an
    // owner.
    content->setParent(&box);
    layout->addWidget(content.release());
}

std::unique_ptr<QWidget> emptyText(const QString& value, int minHeight) {
    auto widget = std::make_unique<QWidget>();
    widget->setObjectName("emptyText");
    widget->setMinimumHeight(minHeight);
    auto* layout = new QVBoxLayout(widget.get());
    auto* label = plainLabel(value, widget.get(), TextTone::secondary);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return widget;
}

// Lines keep the order of `counts`, and an empty list gives an empty widget. The last argument
// marks the names as kiosk text, which gets cut and stripped of direction controls.
std::unique_ptr<QWidget> kioskLines(const std::vector<std::pair<std::string, std::int64_t>>& counts) {
    QVBoxLayout* column = nullptr;
    auto widget = columnWidget(column);
    for (const auto& [kiosk, count] : counts) {
        addFigureLine(*column, widget.get(), text(kiosk), TextTone::primary, QString::number(count), TextTone::primary,
                      true);
    }
    return widget;
}

std::unique_ptr<QWidget> figureLines(const std::vector<dashboard::FigureLine>& lines) {
    QVBoxLayout* column = nullptr;
    auto widget = columnWidget(column);
    for (const auto& line : lines) {
        // The label is looked up as a translation key in QGroupBox's context, so it must be the
        // source text; the value is shown as it comes, already formatted.
        addFigureLine(*column, widget.get(), QGroupBox::tr(line.label.c_str()), TextTone::secondary, text(line.value),
                      line.tone);
    }
    return widget;
}

std::unique_ptr<QWidget> packageTable(const std::vector<dashboard::PackageLine>& lines) {
    auto widget = std::make_unique<QWidget>();
    auto* grid = new QGridLayout(widget.get());
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(4);
    // Only the package column grows with the box; the other two start from their minimum widths.
    grid->setColumnStretch(0, 1);
    grid->setColumnMinimumWidth(1, 140);
    grid->setColumnMinimumWidth(2, 60);
    const QString headers[] = {QGroupBox::tr("Package"), QGroupBox::tr("PLU"), QGroupBox::tr("Prints")};
    for (int column = 0; column < 3; ++column) {
        auto* header = plainLabel(headers[column], widget.get(), TextTone::secondary);
        header->setFont(scaled(header->font(), 0.85, true));
        // The last header is right-aligned like the figures under it.
        grid->addWidget(header, 0, column, column == 2 ? Qt::AlignRight : Qt::AlignLeft);
    }
    grid->addWidget(divider(widget.get()), 1, 0, 1, 3);
    // Rows come in pairs after the header (0) and its divider (1): package n, counted from 0, sits
    // in row 2 + 2n with its divider in 3 + 2n. The third package is in row 6, its divider in row
    // 7.
    int row = 2;
    for (const auto& line : lines) {
        auto* package = plainLabel(text(line.package), widget.get());
        package->setObjectName("package");
        auto* plu = plainLabel(text(line.plu), widget.get(), TextTone::secondary);
        plu->setObjectName("plu");
        auto* prints = plainLabel(text(line.prints), widget.get());
        prints->setObjectName("prints");
        prints->setFont(scaled(prints->font(), 1.0, true));
        grid->addWidget(package, row, 0);
        grid->addWidget(plu, row, 1);
        grid->addWidget(prints, row, 2, Qt::AlignRight);
        grid->addWidget(divider(widget.get()), row + 1, 0, 1, 3);
        row += 2;
    }
    return widget;
}

// Shows the entries in the order given; the caller has to put the newest first.
std::unique_ptr<QWidget> requestLines(const std::vector<RequestLogEntry>& newestFirst) {
    QVBoxLayout* column = nullptr;
    auto widget = columnWidget(column);
    const QFont font = monospaceCaption();
    for (const auto& entry : newestFirst) {
        auto* line = new QWidget(widget.get());
        line->setObjectName("requestLine");
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 2, 0, 2);
        row->setSpacing(8);
        auto* time = plainLabel(timeOfDayText(entry.timestamp), line, TextTone::secondary);
        auto* method = plainLabel(text(entry.method), line);
        // The method has its own bold font and is left out of the loop below, which would
        // overwrite it with the regular one.
        method->setFont(scaled(font, 1.0, true));
        // Short methods take the same width, so their paths start at the same place.
        method->setMinimumWidth(40);
        auto* path = new ElidedLabel(text(entry.path), line);
        auto* status = plainLabel(QString::number(entry.statusCode), line, dashboard::requestStatusTone(entry.statusCode));
        status->setObjectName("status");
        // The casts give the braced list one common pointer type, without which the loop would not
        // compile.
        for (QWidget* item : {static_cast<QWidget*>(time), static_cast<QWidget*>(path), static_cast<QWidget*>(status)}) {
            item->setFont(font);
        }
        row->addWidget(time);
        row->addWidget(method);
        row->addWidget(path, 1);
        row->addWidget(status);
        column->addWidget(line);
    }
    return widget;
}

// The first row holds status, count and, when present, last poll and error; a second row describes
// the last job. Absent values add no widget, so no blank labels appear.
std::unique_ptr<QWidget> remotePrints(const RemotePrintFigures& figures) {
    auto widget = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(widget.get());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* first = new QHBoxLayout();
    first->setSpacing(20);
    // Nested so that the disc stays 6 px from its text while the other parts of the row are 20 px
    // apart.
    auto* state = new QHBoxLayout();
    state->setSpacing(6);
    auto* disc = new StatusDisc(toneColor(dashboard::statusTone(figures.status), widget->palette()), 8, widget.get());
    disc->setObjectName("remoteStatusDisc");
    state->addWidget(disc);
    const auto word = figures.status.rawValue();
    // The word's length is passed along, so it need not end in a null character.
    auto* status = plainLabel(QGroupBox::tr("Status: %1").arg(QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size()))),
                              widget.get());
    status->setObjectName("remoteStatus");
    state->addWidget(status);
    first->addLayout(state);
    auto* processed = plainLabel(QGroupBox::tr("Processed: %1").arg(figures.jobsProcessed), widget.get());
    processed->setObjectName("remoteProcessed");
    first->addWidget(processed);
    if (figures.lastPoll) {
        auto* poll = plainLabel(QGroupBox::tr("Last poll: %1").arg(timeOfDayText(*figures.lastPoll)), widget.get(),
                                TextTone::secondary);
        poll->setObjectName("remoteLastPoll");
        first->addWidget(poll);
    }
    if (figures.lastError) {
        auto* error = new ElidedLabel(text(*figures.lastError), widget.get());
        error->setObjectName("remoteLastError");
        setTone(*error, TextTone::red);
        first->addWidget(error, 1);
    }
    // Without an error this takes all the spare width and keeps the parts on the left; with one,
    // the error label has the same stretch factor and shares that width.
    first->addStretch(1);
    column->addLayout(first);

    if (figures.lastJob) {
        const auto& job = *figures.lastJob;
        auto* line = new QWidget(widget.get());
        line->setObjectName("lastRemoteJob");
        // Set on the line itself, so the labels inside inherit the smaller size.
        line->setFont(scaled(line->font(), 0.85, false));
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        // Gathers the text of each part in display order; joined with commas it becomes the
        // accessible name of the line.
        QStringList spoken;
        auto* order = plainLabel(QGroupBox::tr("Last job: Order %1").arg(text(job.orderId)), line, TextTone::secondary);
        order->setObjectName("lastJobOrder");
        row->addWidget(order);
        spoken << order->text();
        for (const auto route : job.routes) {
            // A badge is drawn, so its spoken name is added separately.
            row->addWidget(new RouteBadge(route, line));
            spoken << routeAccessibleName(route);
        }
        if (const auto destination = job.accountLocationLine()) {
            auto* where = new ElidedLabel(text(*destination), line);
            where->setObjectName("lastJobDestination");
            row->addWidget(where);
            spoken << where->text();
        }
        const auto outcomeWord = job.outcome.word();
        auto* outcome = plainLabel(QString::fromUtf8(outcomeWord.data(), static_cast<qsizetype>(outcomeWord.size())), line,
                                   TextTone::secondary);
        outcome->setObjectName("lastJobOutcome");
        row->addWidget(outcome);
        spoken << outcome->text();
        row->addStretch(1);
        // Read aloud as one line.
        line->setAccessibleName(spoken.join(QStringLiteral(", ")));
        column->addWidget(line);
    }
    return widget;
}

}  // namespace mevo::dashboard_boxes
