/*
 * Edits three pipelines through one pair of account and location editors, with the text of each
 * tab held in arrays indexed by `tab_`. Typing goes through storeFields into the selected tab's
 * slots, and showTab copies the slots back into the editors after a switch, so tests and saving
 * read the arrays and not those two widgets. Each tab also has its own test status and generation,
 * which lets a reply arrive while another tab is showing. Accepting merges all three tabs with the
 * set being edited, hands the result to the callback and then closes the dialog.
 */
#include "ui/settings/CredentialSheet.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include "services/credentials/CredentialsFile.h"
#include "ui/common/AccessibleTextRole.h"
#include "ui/common/DialogKeys.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/TintedSymbol.h"
#include "ui/common/ToneColors.h"

namespace mevo {

namespace {

// The position here is the tab number, the button id and the index into every per-tab array, so
// the order must match the account and location lists in builtCredentialSet.
constexpr std::array<const char*, 3> kSegments{"RK7 (Watermark)", "RK7-2 (Download)", "RK7-3 (Alternate)"};

// Counts characters as a reader sees them: a letter followed by a combining accent is one, though
// QString::size() would give two. Empty text gives 0.
int graphemes(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1) ++count;
    return count;
}

// Turns an editor's empty string into an absent value, so a cleared field removes what the edited
// set had there.
std::optional<std::string> presentIfNotEmpty(std::string value) {
    if (value.empty()) return std::nullopt;
    return value;
}

// The reverse direction for filling editors: an absent value shows as empty text.
QString text(const std::optional<std::string>& value) { return QString::fromStdString(value.value_or("")); }

}  // namespace

// Length is judged without hyphens and before the character check. "abcd-1234" leaves 8 and
// passes; "abc_1234" also has 8, so it gets as far as the pattern and fails on the underscore;
// "abc_123" is reported for its length first.
QString locationMessage(const QString& location) {
    if (location.isEmpty()) return {};
    QString bare = location;
    bare.remove(u'-');
    if (graphemes(bare) != 8) return QObject::tr("Must be 8 characters");
    static const QRegularExpression allowed(QStringLiteral("^[a-zA-Z0-9-]+$"));
    if (!allowed.match(location).hasMatch()) return QObject::tr("Letters, numbers, hyphens only");
    return {};
}

CredentialSet builtCredentialSet(const CredentialFields& fields, const std::optional<CredentialSet>& existing) {
    // Starts from the edited set: saving replaces the set of that name whole, and the file's
    // store number routes contact uploads.
    CredentialSet set = existing.value_or(CredentialSet{});
    set.name = fields.name;
    // Pointers into `set`, in tab order, let one loop overwrite the six separate members.
    std::array<std::optional<std::string>*, 3> accounts{&set.rk7Account, &set.rk72Account, &set.rk73Account};
    std::array<std::optional<std::string>*, 3> locations{&set.rk7Location, &set.rk72Location, &set.rk73Location};
    for (std::size_t i = 0; i < 3; ++i) {
        *accounts[i] = presentIfNotEmpty(fields.accounts[i]);
        *locations[i] = presentIfNotEmpty(normalizedLocation(fields.locations[i]));
    }
    // An edited set keeps its selected pipeline even if its accounts changed. An added one with
    // nothing configured falls back to kPipelineRK7, so the selection is not left empty.
    if (!existing) {
        const auto configured = set.configuredPipelineIds();
        set.selectedPipeline = configured.empty() ? std::string(kPipelineRK7) : configured.front();
    }
    return set;
}

// The arguments are moved into the members before the body runs, so the body has to read
// `existing_`; the parameter `existing` is already moved from.
CredentialSheet::CredentialSheet(std::optional<CredentialSet> existing, TestRunner runTest, OnSave onSave,
                                 QWidget* parent)
    : QDialog(parent), existing_(std::move(existing)), runTest_(std::move(runTest)), onSave_(std::move(onSave)) {
    setObjectName("CredentialSheet");
    setWindowModality(Qt::WindowModal);
    setFixedWidth(480);
    const QString title = existing_ ? tr("Edit Credential Set") : tr("Add Credential Set");
    setWindowTitle(title);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    auto* heading = new QLabel(title, this);
    heading->setObjectName("sheetTitle");
    markAsHeading(*heading);
    heading->setFont(scaledFont(heading->font(), 1.4, QFont::Bold));
    column->addWidget(heading);

    const auto field = [this](const char* name, const QString& placeholder) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setPlaceholderText(placeholder);
        edit->setFixedWidth(220);
        return edit;
    };
    auto* nameForm = new QFormLayout;
    name_ = field("nameField", tr("Summer Festival 2026"));
    nameForm->addRow(tr("Name:"), name_);
    column->addLayout(nameForm);

    auto* segmentRow = new QHBoxLayout;
    segmentRow->setSpacing(0);
    segments_ = new QButtonGroup(this);
    segments_->setExclusive(true);
    for (std::size_t i = 0; i < kSegments.size(); ++i) {
        auto* segment = new QPushButton(tr(kSegments[i]), this);
        segment->setObjectName(QStringLiteral("segment%1").arg(i));
        segment->setCheckable(true);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
        // press the focused one. Turning it off here and on Test and Cancel leaves Enter to Save.
        segment->setAutoDefault(false);
        // The id is what idClicked later passes to selectTab.
        segments_->addButton(segment, static_cast<int>(i));
        segmentRow->addWidget(segment);
    }
    segmentRow->addStretch();
    segments_->button(0)->setChecked(true);
    column->addLayout(segmentRow);

    auto* pipelineForm = new QFormLayout;
    account_ = field("accountField", tr("photographer account"));
    pipelineForm->addRow(tr("Account:"), account_);
    location_ = field("locationField", tr("8-char code"));
    // In a row of its own, so the form's label is no buddy: named here.
    location_->setAccessibleName(tr("Location"));
    locationMessage_ = new QLabel(this);
    locationMessage_->setObjectName("locationMessage");
    locationMessage_->setFont(scaledFont(locationMessage_->font(), 0.75));
    setTone(*locationMessage_, TextTone::red);
    auto* locationRow = new QHBoxLayout;
    locationRow->addWidget(location_);
    locationRow->addWidget(locationMessage_, 1);
    pipelineForm->addRow(tr("Location:"), locationRow);
    column->addLayout(pipelineForm);

    auto* testRow = new QHBoxLayout;
    test_ = new QPushButton(tr("Test"), this);
    test_->setObjectName("testButton");
    test_->setAutoDefault(false);
    statusIcon_ = new QLabel(this);
    statusIcon_->setObjectName("testStatusIcon");
    statusText_ = new QLabel(this);
    statusText_->setObjectName("testStatus");
    // A failed test's message is shown as it came; QLabel's automatic format would render text
    // that looks like markup.
    statusText_->setTextFormat(Qt::PlainText);
    statusText_->setFont(scaledFont(statusText_->font(), 0.85));
    spinner_ = new QProgressBar(this);
    spinner_->setObjectName("testSpinner");
    // An equal minimum and maximum makes the bar a busy indicator without a percentage.
    spinner_->setRange(0, 0);
    spinner_->setTextVisible(false);
    spinner_->setFixedSize(32, 8);
    testRow->addWidget(test_);
    testRow->addWidget(spinner_);
    testRow->addWidget(statusIcon_);
    testRow->addWidget(statusText_, 1);
    column->addLayout(testRow);

    column->addWidget(horizontalDivider(this));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName("cancelButton");
    cancel->setAutoDefault(false);
    save_ = new QPushButton(tr("Save"), this);
    save_->setObjectName("saveButton");
    save_->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(save_);
    column->addLayout(buttons);

    // The arrays must be filled before showTab below, which copies tab 0 from them into the
    // editors.
    if (existing_) {
        name_->setText(QString::fromStdString(existing_->name));
        accounts_ = {text(existing_->rk7Account), text(existing_->rk72Account), text(existing_->rk73Account)};
        locations_ = {text(existing_->rk7Location), text(existing_->rk72Location), text(existing_->rk73Location)};
    }
    showTab();

    connect(segments_, &QButtonGroup::idClicked, this, &CredentialSheet::selectTab);
    // textEdited does not fire for setText, which showTab relies on. With textChanged, switching
    // from tab 0 to tab 1 would set the account, run storeFields at once and write tab 0's
    // location, still in its editor, over tab 1's.
    connect(account_, &QLineEdit::textEdited, this, [this] { storeFields(); });
    connect(location_, &QLineEdit::textEdited, this, [this] { storeFields(); });
    // The name is shared by the three tabs and has no slot to store, so any change just updates
    // the buttons.
    connect(name_, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(test_, &QPushButton::clicked, this, &CredentialSheet::runTest);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // accept is virtual, so this reaches the override below, which saves before closing.
    connect(save_, &QPushButton::clicked, this, &QDialog::accept);
}

// An index outside 0 to 2 selects the first tab, which keeps every later array access in range.
void CredentialSheet::selectTab(int tab) {
    tab_ = tab >= 0 && tab < 3 ? tab : 0;
    // Needed when called from code rather than by a click. idClicked is not emitted for
    // setChecked, so this does not call back in here.
    segments_->button(tab_)->setChecked(true);
    showTab();
}

void CredentialSheet::storeFields() {
    accounts_[static_cast<std::size_t>(tab_)] = account_->text();
    locations_[static_cast<std::size_t>(tab_)] = location_->text();
    refresh();
}

// The editors are filled first because refresh judges the text they hold.
void CredentialSheet::showTab() {
    account_->setText(accounts_[static_cast<std::size_t>(tab_)]);
    location_->setText(locations_[static_cast<std::size_t>(tab_)]);
    refresh();
    showStatus();
}

void CredentialSheet::refresh() {
    const QString message = locationMessage(location_->text());
    locationMessage_->setText(message);
    locationMessage_->setVisible(!message.isEmpty());
    // Any text in both fields enables Test; a location with a format message can still be tried.
    test_->setEnabled(!account_->text().isEmpty() && !location_->text().isEmpty());
    save_->setEnabled(!name_->text().isEmpty());
}

// Draws the selected tab's status alone, so it must run after a switch as well as after that tab's
// status changes.
void CredentialSheet::showStatus() {
    const TestStatus& status = status_[static_cast<std::size_t>(tab_)];
    // The symbol is as tall as a line of the text beside it.
    const int side = statusText_->fontMetrics().height();
    switch (status.state) {
    case TestState::idle:
        statusIcon_->clear();
        statusText_->clear();
        break;
    // An earlier result's pixmap may still be set here; it is hidden below, where the icon shows
    // for passed and failed only.
    case TestState::testing:
        statusText_->setText(tr("Testing..."));
        setTone(*statusText_, TextTone::secondary);
        break;
    case TestState::passed:
        statusIcon_->setPixmap(tintedSymbol("checkmark.circle.fill", toneColor(TextTone::green, palette()), side));
        statusText_->setText(tr("Valid"));
        setTone(*statusText_, TextTone::green);
        break;
    case TestState::failed:
        statusIcon_->setPixmap(tintedSymbol("xmark.circle.fill", toneColor(TextTone::red, palette()), side));
        statusText_->setText(status.message);
        setTone(*statusText_, TextTone::red);
        break;
    }
    statusIcon_->setVisible(status.state == TestState::passed || status.state == TestState::failed);
    spinner_->setVisible(status.state == TestState::testing);
}

void CredentialSheet::runTest() {
    // Fixed at the start and captured by value, because `tab_` may have changed by the time the
    // result arrives.
    const auto tab = static_cast<std::size_t>(tab_);
    const std::string account = accounts_[tab].toStdString();
    const std::string location = locations_[tab].toStdString();
    // Repeats the button's condition, since this method is public and can be called without the
    // button.
    if (account.empty() || location.empty() || !runTest_) return;
    // Set before the runner is called, so that this write cannot replace a result.
    status_[tab] = {TestState::testing, {}};
    showStatus();
    // The latest test started on a tab decides it, whichever reply comes last; the result
    // goes to the tab that asked even after a switch.
    runTest_(this, generations_[tab], account, location, [this, tab](GalleryTestResult result) {
        status_[tab] = result.success
                           ? TestStatus{TestState::passed, {}}
                           : TestStatus{TestState::failed, QString::fromStdString(result.error.value_or("Failed"))};
        // A result for a hidden tab is just stored; showTab draws it when that tab is selected.
        if (static_cast<std::size_t>(tab_) == tab) showStatus();
    });
}

CredentialFields CredentialSheet::fields() const {
    CredentialFields fields;
    fields.name = name_->text().toStdString();
    for (std::size_t i = 0; i < 3; ++i) {
        fields.accounts[i] = accounts_[i].toStdString();
        fields.locations[i] = locations_[i].toStdString();
    }
    return fields;
}

// Calls that bypass the Save button end here too, so an empty name is refused again and the dialog
// stays open.
void CredentialSheet::accept() {
    if (!save_->isEnabled()) return;
    // The set is built from the fields and handed over before the base class closes the dialog.
    if (onSave_) onSave_(builtCredentialSet(fields(), existing_));
    QDialog::accept();
}

// claimDefaultKeys gets each event first, and QDialog handles it only when that returns false.
bool CredentialSheet::event(QEvent* event) { return claimDefaultKeys(event) || QDialog::event(event); }

}  // namespace mevo
