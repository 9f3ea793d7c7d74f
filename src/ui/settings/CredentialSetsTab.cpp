/*
 * Lists the credential sets with their three upload pipelines and lets staff scan for, add, edit,
 * test and remove them. Changes go to the CredentialsModel, whose changed signal rebuilds the set
 * sections from its snapshot. Above them is a scan row with two faces, one asking for Desktop
 * access and one offering a rescan, chosen from options_. In single mode a click on a configured
 * pipeline picks it for its set. Adding and editing share one sheet, and its connection test runs
 * as a background task.
 */
#include "ui/settings/CredentialSetsTab.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

#include "services/credentials/CredentialManager.h"
#include "state/AppSettings.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/FixedColors.h"
#include "ui/common/OutsideText.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/StatusDisc.h"
#include "ui/common/TintedSymbol.h"
#include "ui/common/ToneColors.h"
#include "ui/common/ToneLine.h"
#include "ui/remoteprints/BusyButton.h"
#include "ui/settings/ConfigurationModel.h"
#include "ui/settings/CredentialSheet.h"
#include "ui/settings/FolderGrants.h"
#include "ui/settings/GalleryKeyPasswordRow.h"
#include "ui/settings/SettingsPaneApi.h"

namespace mevo {

namespace {

// Describes one pipeline by pointers to members of CredentialSet, so that a single loop can draw
// all the rows. account and location point to optionals, which may be read only after configured
// has returned true for that set.
struct PipelineRowSpec {
    const char* id;
    const char* label;
    TextTone tone;
    std::optional<std::string> CredentialSet::*account;
    std::optional<std::string> CredentialSet::*location;
    bool (CredentialSet::*configured)() const;
};
// The order here is the order on screen. The id is what gets compared with a set's
// selectedPipeline and passed to setPipeline. The three member pointers of an entry must belong to
// the same pipeline, or a row would show another one's account. The labels are translated where
// they are drawn.
const std::array<PipelineRowSpec, 3> kPipelines{{
    {kPipelineRK7, "Watermark (RK7)", TextTone::blue, &CredentialSet::rk7Account, &CredentialSet::rk7Location,
     &CredentialSet::isRK7Configured},
    {kPipelineRK72, "Digital Download (RK7-2)", TextTone::green, &CredentialSet::rk72Account,
     &CredentialSet::rk72Location, &CredentialSet::isRK72Configured},
    {kPipelineRK73, "Alternate (RK7-3)", TextTone::orange, &CredentialSet::rk73Account, &CredentialSet::rk73Location,
     &CredentialSet::isRK73Configured},
}};

QString text(const std::string& value) { return QString::fromStdString(value); }

// A pipeline row: the whole frame, gaps included, takes the click.
class PipelineRow : public QWidget {
public:
    PipelineRow(std::function<void()> clicked, QWidget* parent) : QWidget(parent), clicked_(std::move(clicked)) {}

protected:
    // A plain widget ignores a press, and Qt would then send the release to a parent instead.
    // Accepting it makes this row the receiver of the release.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Acts on release and only inside the row, as a button does: pressing, dragging away and
        // letting go cancels the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && clicked_) clicked_();
    }

private:
    std::function<void()> clicked_;
};

// The shared folder the scan searches, as this machine lays it out.
QString sharedFolder(const std::shared_ptr<AppSettings>& settings) {
    // Used only in the help texts, so without settings a general path is good enough; nothing is
    // opened through it.
    if (!settings) return QStringLiteral("~/Corvanta");
    return QString::fromStdString(settings->paths().mapPlatformPath("/Users/Shared/Corvanta").string());
}

QPushButton* captionButton(const char* name, const QString& label, QWidget* parent) {
    auto* button = new QPushButton(label, parent);
    button->setObjectName(name);
    button->setFont(scaledFont(button->font(), 0.85));
    return button;
}

}  // namespace

// Builds the fixed parts once: help, scan row, add button, empty notice and gallery key row. Only
// the contents of list_ are replaced later, by redraw.
CredentialSetsTab::CredentialSetsTab(CredentialTabServices services, Options options, QWidget* parent)
    : QScrollArea(parent), services_(std::move(services)), options_(std::move(options)) {
    setObjectName("CredentialSetsTab");
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    model_ = new CredentialsModel(services_.mainLoop, services_.manager, this);

    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);

    auto* help = new QGroupBox(content);
    auto* helpColumn = new QVBoxLayout(help);
    helpColumn->addWidget(toneCaption(
        "credentialsHelp",
        tr("Credential sets are imported automatically from credentials files (credentials*.xml or credentials*.txt) "
           "on the Desktop, in Documents, in Documents/Credentials, or anywhere inside %1. Each set "
           "defines upload accounts: Watermark (RK7), Digital Download (RK7-2), Alternate (RK7-3).")
            .arg(sharedFolder(services_.settings)),
        TextTone::secondary, help));
    // The mode is read when the tab is built, so this line does not follow a later change of it.
    if (options_.selectionMode == SelectionMode::single) {
        helpColumn->addWidget(toneCaption("singleModeHelp",
                                          tr("Your app uses a single credential pair per set. Select which pipeline to "
                                             "use for each set below \u2014 defaults to Watermark (RK7)."),
                                          TextTone::secondary, help));
    }
    column->addWidget(help);
    column->addWidget(buildScanRow(content));

    auto* addBox = new QGroupBox(content);
    auto* addRow = new QHBoxLayout(addBox);
    addRow->addStretch();
    auto* add = captionButton("addSetButton", tr("+ Add Credential Set"), addBox);
    addRow->addWidget(add);
    column->addWidget(addBox);

    empty_ = new QGroupBox(content);
    empty_->setObjectName("noCredentialSets");
    auto* emptyRow = new QHBoxLayout(empty_);
    // Keeps the style's side margins and tightens only the top and bottom to 4, which makes the
    // notice a slim line.
    emptyRow->setContentsMargins(emptyRow->contentsMargins().left(), 4, emptyRow->contentsMargins().right(), 4);
    auto* emptyIcon = new QLabel(empty_);
    emptyIcon->setPixmap(tintedSymbol("doc.badge.plus", toneColor(TextTone::secondary, palette()), 20));
    emptyRow->addWidget(emptyIcon);
    emptyRow->addWidget(toneCaption("noCredentialSetsText",
                                    tr("No credential sets. Add one manually or drop a credentials file on the Desktop, "
                                       "in Documents, or in %1.")
                                        .arg(sharedFolder(services_.settings)),
                                    TextTone::secondary, empty_),
                        1);
    column->addWidget(empty_);

    list_ = new QWidget(content);
    sections_ = new QVBoxLayout(list_);
    sections_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(list_);

    auto* keyBox = new QGroupBox(content);
    auto* keyColumn = new QVBoxLayout(keyBox);
    // Placed outside list_, so that a redraw of the sets leaves a password being typed in it
    // untouched.
    keyColumn->addWidget(new GalleryKeyPasswordRow(services_.settings, services_.tasks, services_.writer, keyBox));
    column->addWidget(keyBox);
    column->addStretch();
    setWidget(content);

    // No set to edit means that the sheet starts a new one.
    connect(add, &QPushButton::clicked, this, [this] { openSheet(std::nullopt); });
    connect(model_, &CredentialsModel::changed, this, &CredentialSetsTab::redraw);
    // Needs the two rows made by buildScanRow above. Both exist from the start, and this picks the
    // one to show.
    showScanRow();
    redraw();
}

// Makes both faces of the scan row, which lie in one box and take turns. Neither is deleted when
// the other shows, so the pointers to them stay valid for the life of the tab.
QWidget* CredentialSetsTab::buildScanRow(QWidget* parent) {
    auto* box = new QGroupBox(parent);
    auto* rows = new QVBoxLayout(box);

    grantRow_ = new QWidget(box);
    grantRow_->setObjectName("desktopAccessRow");
    auto* grant = new QHBoxLayout(grantRow_);
    grant->setContentsMargins(0, 0, 0, 0);
    auto* grantLine = new ToneLine(grantRow_);
    grantLine->showLine("folder.badge.questionmark", TextTone::orange, TextTone::secondary,
                        tr("Desktop access required to scan for credential files"));
    // No folder is locked on Linux: the grant only records which folder is the Desktop.
    grantLine->setToolTip(tr("Choose your Desktop folder (normally ~/Desktop) once, so the scan knows where it is. "
                             "Nothing else changes about the folder."));
    auto* grantButton = captionButton("grantAccessButton", tr("Grant Access"), grantRow_);
    grant->addWidget(grantLine, 1);
    grant->addWidget(grantButton);
    rows->addWidget(grantRow_);

    rescanRow_ = new QWidget(box);
    rescanRow_->setObjectName("rescanRow");
    auto* rescan = new QHBoxLayout(rescanRow_);
    rescan->setContentsMargins(0, 0, 0, 0);
    auto* rescanLine = new ToneLine(rescanRow_);
    rescanLine->setObjectName("rescanLine");
    rescanLine->showLine("arrow.clockwise", TextTone::secondary, scanHint());
    // Kept so that rescan can swap the hint for a warning and back again.
    rescanLine_ = rescanLine;
    rescan_ = new BusyButton(tr("Rescan"), QIcon(), true, rescanRow_);
    rescan_->setObjectName("rescanButton");
    rescan_->setFont(scaledFont(rescan_->font(), 0.85));
    rescan->addWidget(rescanLine, 1);
    rescan->addWidget(rescan_);
    rows->addWidget(rescanRow_);

    connect(grantButton, &QPushButton::clicked, this, &CredentialSetsTab::grantAccess);
    connect(rescan_, &QPushButton::clicked, this, &CredentialSetsTab::rescan);
    return box;
}

// One text for the first display and for the start of a scan, so a rescan puts back exactly the
// hint that a warning had replaced.
QString CredentialSetsTab::scanHint() const {
    return tr("Scan Desktop, Documents, and %1 for credential files").arg(sharedFolder(services_.settings));
}

void CredentialSetsTab::showScanRow() {
    // The grant is asked for only if there is a way to give it. With the action set and no access
    // yet, the grant row shows; with no action, the rescan row shows whatever hasDesktopAccess
    // says.
    const bool needsGrant = options_.grantDesktopAccess && !options_.hasDesktopAccess;
    grantRow_->setVisible(needsGrant);
    rescanRow_->setVisible(!needsGrant);
}

void CredentialSetsTab::grantAccess() {
    if (!options_.grantDesktopAccess) return;
    // The answer may come after the tab is closed, so the callback holds a QPointer and stops when
    // it is empty. A refusal changes nothing, and the grant row stays for another try.
    options_.grantDesktopAccess(this, [self = QPointer<CredentialSetsTab>(this)](bool granted) {
        if (!self || !granted) return;
        // Set before showScanRow, which reads it to swap the rows. The scan then starts at once,
        // with no second click needed.
        self->options_.hasDesktopAccess = true;
        self->showScanRow();
        self->rescan();
    });
}

// Called by the button and, after a grant, by grantAccess. Without a grant action it only starts
// the model and shows no busy state; otherwise it scans and follows the scan to its end.
void CredentialSetsTab::rescan() {
    if (!options_.grantDesktopAccess) {
        model_->start();
        return;
    }
    // A disabled button takes no clicks, but grantAccess calls this directly, so a running scan is
    // checked for here too.
    if (rescan_->isBusy()) return;
    // The scan's file work runs on the manager's thread; the button waits for its end
    // rather than the window.
    rescan_->setBusy(true);
    rescan_->setEnabled(false);
    // Clears the warning of an earlier failed scan, so that it does not stand beside a running
    // one.
    rescanLine_->showLine("arrow.clockwise", TextTone::secondary, scanHint());
    model_->scan(true, [this](bool scanned) {
        // Both outcomes free the button. After a true result the hint stays as it is; the sets
        // found arrive through the model's changed signal, not through this callback.
        rescan_->setBusy(false);
        rescan_->setEnabled(true);
        if (!scanned) {
            rescanLine_->showLine("exclamationmark.triangle.fill", TextTone::orange, TextTone::secondary,
                                  tr("Not scanned \u2014 the credential service is not running."));
        }
    });
}

// Replaces the sections as a whole. A redraw discards the widgets of the old ones, so anything a
// section needs later has to be captured by value when it is built.
void CredentialSetsTab::redraw() {
    while (auto* item = sections_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto& sets = model_->snapshot().sets;
    empty_->setVisible(sets.empty());
    for (const auto& set : sets) sections_->addWidget(setSection(set, list_));
}

// Builds the box for one set: a row per pipeline, then Edit and Remove. The look is settled here
// from the set as it is now; a click changes the model, and the new look comes with the next
// redraw.
QWidget* CredentialSetsTab::setSection(const CredentialSet& set, QWidget* parent) {
    // A group box reads & as the mark of a shortcut key, so "R&D" would appear as "RD". Only the
    // title is escaped; the object name and the calls to the model use the name as it is.
    auto* section = new QGroupBox(mnemonicEscaped(text(set.name)), parent);
    section->setObjectName(text("set:" + set.name));
    auto* rows = new QVBoxLayout(section);
    const bool single = options_.selectionMode == SelectionMode::single;
    // The small size of the platform, whatever the desktop's base font.
    const QFont small = scaledFont(font(), 0.85);
    for (const auto& pipeline : kPipelines) {
        const bool configured = (set.*pipeline.configured)();
        const bool chosen = set.selectedPipeline == pipeline.id;
        // A configured pipeline has its own colour; one that is not gets a faint grey, so the
        // missing accounts stand out in a long list.
        const QColor colour = configured ? toneColor(pipeline.tone, palette())
                                         : withOpacity(toneColor(TextTone::secondary, palette()), 0.3);
        // The row reacts only in single mode and for a configured pipeline; elsewhere the click is
        // taken and nothing happens. The mode and state are copied, which holds because a changed
        // set gets a new row.
        auto* row = new PipelineRow(
            [this, single, configured, id = std::string(pipeline.id), name = set.name] {
                if (single && configured) model_->setPipeline(id, name);
            },
            section);
        row->setObjectName(QStringLiteral("pipeline:%1").arg(QLatin1String(pipeline.id)));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        if (single) {
            // A picture, not a real radio button: it keeps no state, and the row around it takes
            // the click.
            auto* radio = new QLabel(row);
            radio->setObjectName(chosen ? "radioChosen" : "radioEmpty");
            radio->setPixmap(tintedSymbol(chosen ? "largecircle.fill.circle" : "circle", colour, 14));
            line->addWidget(radio);
        }
        line->addWidget(new StatusDisc(colour, 8, row));
        // account and location are dereferenced only on the configured branch. The three texts go
        // into one arg() call, which fills the places together, so a "%1" inside an account name
        // is left as it is. Account "a" and location "b" give "Watermark (RK7): a / b".
        const QString rowText = configured ? QStringLiteral("%1: %2 / %3")
                                                 .arg(tr(pipeline.label), text(*(set.*pipeline.account)),
                                                      text(*(set.*pipeline.location)))
                                           : tr(pipeline.label) + tr(": not configured");
        auto* label = new QLabel(rowText, row);
        label->setObjectName("pipelineText");
        // Account and location come from outside, so characters that look like markup are shown as
        // typed.
        label->setTextFormat(Qt::PlainText);
        label->setFont(small);
        QPalette tone = label->palette();
        const QColor textColour = !configured ? withOpacity(toneColor(TextTone::secondary, palette()), 0.6)
                                  : single && chosen ? toneColor(TextTone::primary, palette())
                                                     : toneColor(TextTone::secondary, palette());
        tone.setColor(QPalette::WindowText, configured ? textColour : withOpacity(textColour, 0.6));
        label->setPalette(tone);
        line->addWidget(label, 1);
        rows->addWidget(row);
    }
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    auto* edit = captionButton("editSetButton", tr("Edit"), section);
    edit->setFlat(true);
    edit->setIcon(tintedSymbolIcon("pencil", toneColor(TextTone::blue, palette()), 14));
    // The sections' buttons all read "Edit"; with the set's name added, a screen reader can tell
    // them apart.
    edit->setAccessibleName(tr("Edit %1").arg(QString::fromStdString(set.name)));
    auto* remove = captionButton("removeSetButton", tr("Remove"), section);
    remove->setAccessibleName(tr("Remove %1").arg(QString::fromStdString(set.name)));
    remove->setFlat(true);
    remove->setIcon(tintedSymbolIcon("trash", toneColor(TextTone::red, palette()), 14));
    actions->addWidget(edit);
    actions->addWidget(remove);
    rows->addLayout(actions);
    // Edit captures the whole set, so the sheet opens on the values drawn here. Remove needs only
    // the name, by which the model finds the set.
    connect(edit, &QPushButton::clicked, this, [this, set] { openSheet(set); });
    connect(remove, &QPushButton::clicked, this, [this, name = set.name] { model_->deleteSet(name); });
    return section;
}

// Opens the sheet for a new set or, when editing holds one, for that set. Both end in saveSet, and
// closing the sheet without saving leaves the model alone.
void CredentialSetsTab::openSheet(std::optional<CredentialSet> editing) {
    if (sheet_) return;
    // Captures the task runner and the manager but not this tab. The sheet passes in its own view
    // and generation, so a test belongs to the sheet that started it.
    auto runTest = [tasks = services_.tasks, manager = services_.manager](
                       QObject* view, TaskGeneration& generation, std::string account, std::string location,
                       std::function<void(GalleryTestResult)> done) {
        if (!tasks) return;
        // Blocks on the network for up to its timeout: a worker, never the main loop.
        tasks->runLatest(
            view, generation,
            [manager, account = std::move(account), location = std::move(location)] {
                // The manager is held weakly until the test runs. Locking it here keeps it alive
                // for the length of the call; if it is already gone, the result is "Failed"
                // instead of a call on a dead object.
                const auto held = manager.lock();
                return held ? held->testConnection(account, location) : GalleryTestResult{false, "Failed"};
            },
            done, [done](const QString&) { done(GalleryTestResult{false, "Failed"}); });
    };
    sheet_ = new CredentialSheet(std::move(editing), std::move(runTest),
                                 [this](CredentialSet set) { model_->saveSet(std::move(set)); }, this);
    // The sheet deletes itself on closing, so nothing here deletes it. Clearing sheet_ at finished
    // lets the next click open a new one straight away.
    sheet_->setAttribute(Qt::WA_DeleteOnClose);
    // Closed is gone for the tab, even before the deferred delete.
    connect(sheet_, &QDialog::finished, this, [this] { sheet_ = nullptr; });
    sheet_->open();
}

// Makes the tab for the settings window, with a grant action set, so the pane starts on the grant
// row unless the loaded fields already record Desktop access. context.context must not be null.
std::unique_ptr<QWidget> makeCredentialSetsPane(const SettingsPaneContext& context) {
    CredentialSetsTab::Options options;
    // Read once, when the pane is made; a null model counts as no access. A grant given later is
    // noted in the tab's own options.
    options.hasDesktopAccess = context.model && context.model->fields().hasDesktopBookmark;
    // The context is captured by copy, because the action is kept in the tab and runs long after
    // this function's reference has ended.
    options.grantDesktopAccess = [context](QWidget* parent, std::function<void(bool)> done) {
        grantDesktopAccess(parent, context, std::move(done));
    };
    return std::make_unique<CredentialSetsTab>(CredentialTabServices::from(*context.context), std::move(options));
}

}  // namespace mevo
