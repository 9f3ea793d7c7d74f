/*
 * Turns a finished diagnostics report into a column of widgets, and provides the small indicator
 * that shows whether a folder is granted. diagnosticsReportBody() goes through the network, the
 * processes and the file probes in that order, and the helpers above it build one heading, row,
 * path line or notice at a time. Each helper returns a widget already parented to the one passed
 * in, so Qt's parent chain owns the result. The body keeps no link to the report: a new report
 * needs a new body.
 */
#include "ui/maintenance/DiagnosticsRows.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <string_view>

#include "ui/common/ElidedLabel.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/ToneColors.h"

namespace mevo {
namespace {

// Wide enough for "Spoolwick queue — to print", so every value starts in one column.
constexpr int kLabelWidth = 200;
// Also used by probePath() for its indent, so a change here moves the icons and the paths
// together.
constexpr int kIconSide = 16;
constexpr int kRowSpacing = 8;

// The length is passed along because a string_view need not end in a null character.
QString text(std::string_view value) { return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())); }

// Works on the point size, so the base font must be one sized in points; pointSizeF() gives -1 for
// a font sized in pixels.
QFont scaled(const QFont& base, double factor) {
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * factor);
    return font;
}

// The fixed square keeps the text beside it at the same offset, whatever the shape of the symbol.
QLabel* iconLabel(std::string_view symbol, int side, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(symbolIcon(symbol).pixmap(side, side));
    label->setFixedSize(side, side);
    return label;
}

QWidget* groupHeading(const QString& title, std::string_view symbol, QWidget* parent) {
    auto* heading = new QWidget(parent);
    auto* row = new QHBoxLayout(heading);
    // More room above than below ties the heading to its own rows rather than to the group before
    // it.
    row->setContentsMargins(0, 12, 0, 4);
    row->addWidget(iconLabel(symbol, 18, heading));
    auto* label = new QLabel(title, heading);
    label->setObjectName("groupHeading");
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    row->addWidget(label);
    row->addStretch(1);
    return heading;
}

// Texts in these rows come from the machine (paths, error texts): shown as plain text.
QWidget* statusRow(const QString& label, const QString& value, bool healthy, QWidget* parent) {
    auto* rowWidget = new QWidget(parent);
    // The name carries the label as shown, for example "row:Internet", so it changes with the
    // interface language where the label is translated.
    rowWidget->setObjectName("row:" + label);
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(kRowSpacing);
    auto* icon = iconLabel(healthy ? "checkmark.circle.fill" : "xmark.circle.fill.red", kIconSide, rowWidget);
    icon->setObjectName("statusIcon");
    // Says in words what the symbol shows, for staff who use a screen reader.
    icon->setAccessibleName(healthy ? QObject::tr("OK") : QObject::tr("Problem"));
    row->addWidget(icon);

    auto* name = new QLabel(label, rowWidget);
    name->setObjectName("rowLabel");
    name->setTextFormat(Qt::PlainText);
    // With the icon, both gaps and this width, values start 16 + 8 + 200 + 8 = 232 pixels into the
    // row.
    name->setFixedWidth(kLabelWidth);
    QFont medium = scaled(name->font(), 0.95);
    medium.setWeight(QFont::Medium);
    name->setFont(medium);
    row->addWidget(name);

    auto* shown = new QLabel(value, rowWidget);
    shown->setObjectName("rowValue");
    shown->setTextFormat(Qt::PlainText);
    shown->setFont(scaled(shown->font(), 0.95));
    // A long error text grows downwards inside the value column instead of widening the sheet.
    shown->setWordWrap(true);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTone(*shown, healthy ? TextTone::primary : TextTone::red);
    row->addWidget(shown, 1);
    return rowWidget;
}

QWidget* probePath(const QString& path, QWidget* parent) {
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    // Under the row's label: past the icon and the gap.
    row->setContentsMargins(kIconSide + kRowSpacing, 0, 0, 4);
    auto* label = new ElidedLabel(path, line, Qt::ElideMiddle);
    label->setObjectName("probePath");
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The system's fixed font brings a size of its own, so the size is taken from the label's
    // present font, and must be read before setFont() replaces it.
    mono.setPointSizeF(label->font().pointSizeF() * 0.8);
    label->setFont(mono);
    setTone(*label, TextTone::secondary);
    row->addWidget(label, 1);
    return line;
}

QWidget* grantNotice(QWidget* parent) {
    auto* notice = new QWidget(parent);
    notice->setObjectName("grantNotice");
    auto* row = new QHBoxLayout(notice);
    row->setContentsMargins(0, 0, 0, 6);
    // Keeps the lock beside the first line when the caption wraps.
    row->addWidget(iconLabel("lock.shield", kIconSide, notice), 0, Qt::AlignTop);
    auto* caption = new QLabel(
        QObject::tr("Grant access to the share and logs folders to read live Rendex/Spoolwick status."), notice);
    caption->setWordWrap(true);
    caption->setFont(scaled(caption->font(), 0.9));
    setTone(*caption, TextTone::secondary);
    row->addWidget(caption, 1);
    return notice;
}

// The interface is named only when there is a connection; otherwise the fixed text stands alone.
QString connectionValue(const diagnostics::NetworkStatus& network) {
    if (!network.isConnected) return QObject::tr("No active connection");
    return text(diagnostics::networkInterfaceName(network.interface)) + QStringLiteral(" \u2014 connected");
}

}  // namespace

GrantIndicator::GrantIndicator(const QString& text, bool granted, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    icon_ = new QLabel(this);
    icon_->setFixedSize(14, 14);
    row->addWidget(icon_);
    auto* label = new QLabel(text, this);
    label->setFont(scaled(label->font(), 0.85));
    setTone(*label, TextTone::secondary);
    row->addWidget(label);
    // Comes last because it draws into icon_, which has to exist by then.
    setGranted(granted);
}

// Flag, picture and spoken name change together here, so isGranted() agrees with what is on
// screen.
void GrantIndicator::setGranted(bool granted) {
    granted_ = granted;
    icon_->setPixmap(symbolIcon(granted ? "checkmark.circle.fill" : "circle").pixmap(14, 14));
    icon_->setAccessibleName(granted ? tr("Granted") : tr("Not granted"));
}

QWidget* diagnosticsReportBody(const diagnostics::Report& report, bool showGrantNotice, QWidget* parent) {
    auto* body = new QWidget(parent);
    body->setObjectName("reportBody");
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 4, 20, 16);
    column->setSpacing(2);

    column->addWidget(groupHeading(QObject::tr("Network"), "wifi", body));
    column->addWidget(statusRow(QObject::tr("Connection"), connectionValue(report.network), report.network.isConnected, body));
    // Judged apart from the connection: a machine on a network without internet shows a healthy
    // "Connection" row above a red "Internet" row.
    column->addWidget(statusRow(QObject::tr("Internet"),
                                report.network.internetReachable ? QObject::tr("Reachable") : QObject::tr("Not reachable"),
                                report.network.internetReachable, body));

    column->addWidget(groupHeading(QObject::tr("Applications"), "gearshape.2", body));
    // Rows follow the report's own order; with no processes the heading stands alone.
    for (const auto& process : report.processes) {
        column->addWidget(statusRow(text(process.displayName), text(diagnostics::applicationDetailText(process)),
                                    process.isRunning, body));
    }

    column->addWidget(groupHeading(QObject::tr("File Access"), "folder", body));
    if (showGrantNotice) column->addWidget(grantNotice(body));
    for (const auto& probe : report.files) {
        column->addWidget(statusRow(text(probe.label), text(probe.detail), probe.accessible, body));
        column->addWidget(probePath(text(probe.path), body));
    }
    // Takes up the spare height, so a short report stays at the top instead of spreading its rows.
    column->addStretch(1);
    return body;
}

}  // namespace mevo
