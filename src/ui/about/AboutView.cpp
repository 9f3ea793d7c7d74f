/*
 * Builds the whole About page once, in the constructor, as one column of widgets inside a scroll
 * area. The helpers in the unnamed namespace make headings, marked rows and version blocks, and
 * the constructor stacks them in reading order with a divider before each section. The version
 * history is read a single time and feeds both the date under the title and the blocks near the
 * end. No widget is kept in a member, and no code here changes the page once it is built.
 */
#include "ui/about/AboutView.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "models/VersionHistory.h"
#include "platform/Version.h"
#include "ui/common/AccessibleTextRole.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/ToneColors.h"
#include "ui/health/HealthWidgets.h"
#include "ui/pane/PaneContext.h"

namespace mevo {

namespace {

// Pixels reserved for the marker of a numbered row, the same for each number so that the texts
// beside them start at one left edge.
constexpr int kNumberColumn = 20;

QLabel* wrapped(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Plain text keeps characters such as < from being read as markup, which a label's automatic
    // format detection could do.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLabel* sectionTitle(const QString& text, QWidget* parent) {
    auto* label = textLabel(text, TextSize::headline, TextTone::primary, parent, QFont::Bold);
    label->setObjectName("aboutSectionTitle");
    markAsHeading(*label);
    QFont font = label->font();
    // A font set in pixels reports a point size of -1, and scaling that would give an invalid
    // size, so such a font stays as it is. A 15 point font becomes 18.
    if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * 1.2);
    label->setFont(font);
    return label;
}

// A marker in its own column and the text beside it, so that wrapped lines stay indented.
QWidget* markedRow(QLabel* marker, const QString& text, const char* name, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(name);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    // The markers are created without a parent; from here on the row owns them.
    marker->setParent(row);
    marker->setObjectName("rowMarker");
    line->addWidget(marker, 0, Qt::AlignTop);
    auto* body = wrapped(text, row);
    body->setObjectName("rowText");
    // Stretch 1 against the marker's 0 gives the text the remaining width, which is where it
    // wraps.
    line->addWidget(body, 1);
    return row;
}

QWidget* bulletRow(const QString& text, QWidget* parent, const char* name = "bulletRow") {
    return markedRow(new QLabel(QStringLiteral("•")), text, name, parent);
}

QWidget* numberedRow(int number, const QString& text, QWidget* parent) {
    auto* marker = new QLabel(QStringLiteral("%1.").arg(number));
    // A fixed-pitch font makes each digit equally wide, so right-aligned numbers line up under
    // each other; the size is taken from the label's own font.
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPointSizeF(marker->font().pointSizeF());
    marker->setFont(digits);
    marker->setFixedWidth(kNumberColumn);
    marker->setAlignment(Qt::AlignRight | Qt::AlignTop);
    return markedRow(marker, text, "stepRow", parent);
}

// The column has no parent yet: the caller must add it to another layout, which then takes
// ownership.
QVBoxLayout* rowColumn(int spacing) {
    auto* column = new QVBoxLayout;
    column->setSpacing(spacing);
    return column;
}

QWidget* entryBlock(const VersionEntry& entry, QWidget* parent) {
    auto* block = new QWidget(parent);
    block->setObjectName("versionEntry");
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    auto* version = textLabel(QString::fromStdString(entry.version), TextSize::headline, TextTone::primary, block);
    version->setObjectName("entryVersion");
    auto* date = textLabel(QStringLiteral("— %1").arg(QString::fromStdString(entry.date)), TextSize::body,
                           TextTone::secondary, block);
    date->setObjectName("entryDate");
    header->addWidget(version, 0, Qt::AlignBaseline);
    header->addWidget(date, 0, Qt::AlignBaseline);
    header->addStretch(1);
    column->addLayout(header);
    auto* changes = rowColumn(4);
    for (const auto& change : entry.changes) changes->addWidget(bulletRow(QString::fromStdString(change), block, "changeRow"));
    column->addLayout(changes);
    return block;
}

}  // namespace

AboutView::AboutView(const PaneContext&, QWidget* parent) : AboutView(parent) {}

AboutView::AboutView(QWidget* parent) : QScrollArea(parent) {
    setObjectName("AboutView");
    // Lets the page follow the width of the view; with the horizontal bar off, that is what makes
    // long text wrap instead of being cut.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const auto& history = versionHistory();

    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);

    auto* header = new QHBoxLayout;
    header->setSpacing(16);
    header->addWidget(symbolLabel("antenna.radiowaves.left.and.right", 48, page), 0, Qt::AlignVCenter);
    auto* titles = rowColumn(4);
    auto* name = textLabel(QStringLiteral("Zema Kiosk Mevo"), TextSize::headline, TextTone::primary, page, QFont::Bold);
    QFont big = name->font();
    if (big.pointSizeF() > 0) big.setPointSizeF(big.pointSizeF() * 1.5);
    name->setFont(big);
    titles->addWidget(name);
    auto* version = textLabel(tr("Version %1").arg(kVersion), TextSize::headline, TextTone::secondary, page);
    version->setObjectName("aboutVersion");
    titles->addWidget(version);
    // The first entry is taken as the latest, so the history must hold at least one entry and list
    // the newest first.
    auto* updated = textLabel(tr("Last Updated: %1").arg(QString::fromStdString(history.front().date)),
                              TextSize::body, TextTone::secondary, page);
    updated->setObjectName("aboutUpdated");
    titles->addWidget(updated);
    header->addLayout(titles);
    header->addStretch(1);
    column->addLayout(header);
    column->addSpacing(4);

    column->addWidget(horizontalDivider(page));
    column->addWidget(sectionTitle(tr("About"), page));
    column->addWidget(wrapped(
        tr("Zema Kiosk Mevo is a Linux companion app for Zema kiosk stations. It runs a local server that kiosk "
           "clients connect to over your network for photo browsing, ordering, and job management."),
        page));

    column->addWidget(horizontalDivider(page));
    column->addWidget(sectionTitle(tr("System Requirements"), page));
    auto* requirements = rowColumn(6);
    requirements->addWidget(
        bulletRow(tr("Debian 12 or later (the window needs a desktop session; the server also runs without one)"), page));
    requirements->addWidget(bulletRow(tr("Network access (LAN) for kiosk client connections"), page));
    column->addLayout(requirements);

    column->addWidget(horizontalDivider(page));
    column->addWidget(sectionTitle(tr("Getting Started"), page));
    auto* steps = rowColumn(6);
    const QString texts[] = {
        tr("Launch the app — it lives in your system tray (the app's own icon); on a desktop without a tray its "
           "window stays open."),
        tr("Click the tray icon to open the control panel."),
        tr("Open Configuration to set your Zema folder and images folder paths."),
        tr("Place your credentials file on the Desktop to auto-import event settings."),
        tr("The server will auto-start on launch once configured."),
    };
    int number = 0;
    // Counting before use starts the list at 1, and the numbers follow the order of the array.
    for (const auto& text : texts) steps->addWidget(numberedRow(++number, text, page));
    column->addLayout(steps);

    column->addWidget(horizontalDivider(page));
    column->addWidget(sectionTitle(tr("Version History"), page));
    for (const auto& entry : history) column->addWidget(entryBlock(entry, page));

    column->addWidget(horizontalDivider(page));
    column->addWidget(textLabel(tr("For issues or questions, contact Corvanta support."), TextSize::body,
                                TextTone::secondary, page));
    column->addStretch(1);
    // Comes last because the scroll area expects the page's layout to be in place when it takes
    // the page over.
    setWidget(page);
}

}  // namespace mevo
