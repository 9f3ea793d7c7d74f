/*
 * Lets staff enter, replace and check a location or station code. The state lives in entry_: the
 * handlers and public methods change it and then call redraw(), which derives the code rows, the
 * status line and the check button from it. The answer area is separate: showIdle(),
 * showChecking() and showAnswer() switch its parts themselves. The block doesn't contact the print
 * server; it emits checkRequested() and its owner reports back through those three methods.
 */
#include "ui/settings/StationCodeBlock.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include "ui/common/TintedSymbol.h"
#include "ui/common/ToneColors.h"
#include "ui/common/ToneLine.h"

namespace mevo {

namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }

// The icon is a square as high as a line of the label's font. Its colour is taken from the
// parent's palette once, when the pixmap is made.
QLabel* symbolLabel(std::string_view symbol, TextTone tone, QWidget* parent) {
    auto* icon = new QLabel(parent);
    const int side = icon->fontMetrics().height();
    icon->setPixmap(tintedSymbol(symbol, toneColor(tone, parent->palette()), side));
    return icon;
}

// "Station code ending M N P Q": the mask's last four characters, read one by one.
QString maskAccessibleName(const QString& mask) {
    QStringList letters;
    for (const QChar letter : mask.right(4)) letters << QString(letter);
    return QObject::tr("Station code ending %1").arg(letters.join(' '));
}

}  // namespace

// Builds every row up front and keeps them all for the life of the block; later calls only show,
// hide and fill them. The order of the column is the saved code, the input, then the answer with
// its button.
StationCodeBlock::StationCodeBlock(QWidget* parent) : QWidget(parent) {
    setObjectName("StationCodeBlock");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    // This row and inputRow_ are alternatives: redraw() shows the one that fits entry_.editing()
    // and hides the other.
    maskRow_ = new QWidget(this);
    auto* maskForm = new QFormLayout(maskRow_);
    maskForm->setContentsMargins(0, 0, 0, 0);
    auto* maskLine = new QHBoxLayout;
    maskLine->setSpacing(8);
    maskLine->addWidget(symbolLabel("lock.fill", TextTone::secondary, maskRow_));
    mask_ = new QLabel(maskRow_);
    mask_->setObjectName("savedStationMask");
    mask_->setTextFormat(Qt::PlainText);
    mask_->setFont(mono);
    maskLine->addWidget(mask_);
    auto* change = new QPushButton(tr("Change\u2026"), maskRow_);
    change->setObjectName("changeCodeButton");
    // In a dialog, an auto-default button can be pressed by the Return key. Turning that off on
    // this block's buttons keeps Return in the input from clicking one of them.
    change->setAutoDefault(false);
    change->setToolTip(tr("Enter a different location or station code"));
    maskLine->addWidget(change);
    maskLine->addStretch(1);
    maskForm->addRow(tr("Location or station code:"), maskLine);
    maskCaption_ = toneCaption("maskCaption",
                               tr("A print station code is saved. It is stored securely in the Keychain and only its "
                                  "last four characters are shown."),
                               TextTone::secondary, maskRow_);
    maskForm->addRow(maskCaption_);
    column->addWidget(maskRow_);

    inputRow_ = new QWidget(this);
    auto* inputForm = new QFormLayout(inputRow_);
    inputForm->setContentsMargins(0, 0, 0, 0);
    auto* inputLine = new QHBoxLayout;
    inputLine->setSpacing(8);
    input_ = new QLineEdit(inputRow_);
    input_->setObjectName("codeInput");
    input_->setPlaceholderText(tr("Location code or QK-XXXX-\u2026"));
    input_->setFont(mono);
    input_->setAccessibleName(tr("Location or station code"));
    input_->setAccessibleDescription(tr("A location code, or a print station code starting with QK"));
    inputLine->addWidget(input_, 1);
    keepCurrent_ = new QPushButton(tr("Keep Current"), inputRow_);
    keepCurrent_->setObjectName("keepCurrentButton");
    keepCurrent_->setAutoDefault(false);
    keepCurrent_->setToolTip(tr("Keep the saved station code"));
    inputLine->addWidget(keepCurrent_);
    inputForm->addRow(tr("Location or station code:"), inputLine);
    // Starts empty because redraw() chooses between two texts, one for replacing a saved code and
    // one for a first entry.
    inputCaption_ = toneCaption("inputCaption", QString(), TextTone::secondary, inputRow_);
    inputForm->addRow(inputCaption_);
    status_ = new ToneLine(inputRow_);
    status_->setObjectName("codeStatus");
    inputForm->addRow(status_);
    column->addWidget(inputRow_);

    auto* checkRow = new QHBoxLayout;
    checkRow->setSpacing(8);
    auto* answer = new QWidget(this);
    answer->setObjectName("checkResult");
    // One container holds the checking row, the summary and the failure line, so
    // announcementSource() can return the same widget whichever of them is showing.
    answer_ = answer;
    auto* answerColumn = new QVBoxLayout(answer);
    answerColumn->setContentsMargins(0, 0, 0, 0);
    checkingRow_ = new QWidget(answer);
    auto* checkingLine = new QHBoxLayout(checkingRow_);
    checkingLine->setContentsMargins(0, 0, 0, 0);
    checkingLine->setSpacing(6);
    auto* spinner = new QProgressBar(checkingRow_);
    // A range of 0 to 0 makes the bar a busy indicator, as a check has no measurable progress.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(32, 8);
    checkingLine->addWidget(spinner);
    checkingLine->addWidget(
        toneCaption("checkingText", tr("Checking with the print server\u2026"), TextTone::secondary, checkingRow_), 1);
    answerColumn->addWidget(checkingRow_);

    summary_ = new QWidget(answer);
    summary_->setObjectName("signedInSummary");
    auto* summaryLine = new QHBoxLayout(summary_);
    summaryLine->setContentsMargins(0, 0, 0, 0);
    summaryLine->setSpacing(6);
    summaryLine->addWidget(symbolLabel("checkmark.circle.fill", TextTone::green, summary_), 0, Qt::AlignTop);
    auto* summaryText = new QVBoxLayout;
    summaryText->setSpacing(2);
    summaryTitle_ = toneCaption("summaryTitle", QString(), TextTone::primary, summary_);
    QFont bold = summaryTitle_->font();
    bold.setBold(true);
    summaryTitle_->setFont(bold);
    summaryText->addWidget(summaryTitle_);
    summaryAccount_ = toneCaption("summaryAccount", QString(), TextTone::primary, summary_);
    summaryText->addWidget(summaryAccount_);
    summaryLocation_ = toneCaption("summaryLocation", QString(), TextTone::primary, summary_);
    summaryText->addWidget(summaryLocation_);
    summaryLine->addLayout(summaryText, 1);
    answerColumn->addWidget(summary_);

    failure_ = new ToneLine(answer);
    failure_->setObjectName("checkFailure");
    answerColumn->addWidget(failure_);
    checkRow->addWidget(answer, 1);
    checkButton_ = new QPushButton(tr("Check Code"), this);
    checkButton_->setObjectName("checkCodeButton");
    checkButton_->setAutoDefault(false);
    checkButton_->setToolTip(tr("Ask the print server what this code signs in as"));
    checkRow->addWidget(checkButton_, 0, Qt::AlignTop);
    column->addLayout(checkRow);

    // Both buttons only flip the entry's changing state; redraw() then swaps the rows.
    connect(change, &QPushButton::clicked, this, [this] {
        entry_.setChangingCode(true);
        redraw();
    });
    connect(keepCurrent_, &QPushButton::clicked, this, [this] {
        entry_.setChangingCode(false);
        redraw();
    });
    // textEdited fires for the user's typing but not for setText(), so the text redraw() writes
    // into the field neither comes back as typing nor emits codeEdited().
    connect(input_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        entry_.type(typed.toStdString());
        redraw();
        Q_EMIT codeEdited();
    });
    connect(input_, &QLineEdit::returnPressed, this, &StationCodeBlock::returnPressed);
    connect(checkButton_, &QPushButton::clicked, this, &StationCodeBlock::checkRequested);
    // Child widgets would otherwise all appear with the block. This hides the three answer parts
    // and, through redraw(), brings the rows in line with the fresh entry.
    showIdle({}, {});
}

// Takes over a newly read state; how it merges with the current one is up to StationCodeEntry. The
// answer area is left as it is.
void StationCodeBlock::reload(const StationCodeEntry& fresh) {
    entry_.reload(fresh);
    redraw();
}

// The error is stored in the entry and not written to the label, so it survives later redraws
// until the entry drops it.
void StationCodeBlock::showError(const std::string& error) {
    entry_.codeError = error;
    redraw();
}

void StationCodeBlock::clearError() {
    entry_.codeError.reset();
    redraw();
}

// Can be called at any time and repeatedly: it reads entry_ and writes widgets, never the reverse.
// Call it after each change to entry_, or the screen keeps the old state.
void StationCodeBlock::redraw() {
    const bool editing = entry_.editing();
    maskRow_->setVisible(!editing);
    inputRow_->setVisible(editing);
    // Without a saved mask there is nothing to write, and the label keeps its previous text.
    if (entry_.savedStationMask) {
        mask_->setText(text(*entry_.savedStationMask));
        mask_->setAccessibleName(maskAccessibleName(mask_->text()));
    }
    // setText() moves the cursor to the end. This runs after every keystroke, so without the
    // comparison a letter typed in the middle of the code would throw the cursor out of place.
    if (input_->text() != text(entry_.codeInput)) input_->setText(text(entry_.codeInput));
    keepCurrent_->setVisible(entry_.isChangingStationCode);
    inputCaption_->setText(entry_.isChangingStationCode
                               ? tr("Enter the new code. Leave it empty and Save to remove the station code.")
                               : tr("Enter this location's code, or a print station code from your account's Print "
                                    "Stations page or the Vendor Portal. One station code can cover a whole account, "
                                    "chosen locations, or a vendor. Station codes ignore case, dashes and spaces, and "
                                    "are hidden once saved."));
    const QString line = text(entry_.statusText());
    // The kind of line picks the symbol and colour, while the wording comes from the entry. For
    // none the old content stays in the widget, which is hidden just below.
    switch (entry_.statusLine()) {
        case StationCodeEntry::Line::error:
            status_->showLine("exclamationmark.triangle.fill", TextTone::red, line);
            break;
        case StationCodeEntry::Line::location:
            status_->showLine("mappin.and.ellipse", TextTone::secondary, line);
            break;
        case StationCodeEntry::Line::station:
            status_->showLine("checkmark.circle.fill", TextTone::secondary, line);
            break;
        case StationCodeEntry::Line::excludedLetters:
            status_->showLine("exclamationmark.triangle.fill", TextTone::orange, line);
            break;
        case StationCodeEntry::Line::none:
            break;
    }
    status_->setVisible(entry_.statusLine() != StationCodeEntry::Line::none);
    checkButton_->setEnabled(entry_.canCheckCode());
}

// Fills the three lines and shows the summary, but hides nothing: callers hide the other answer
// parts first. The accessible name joins the lines with commas so that they can be read out as one
// item.
void StationCodeBlock::showSummary(const std::optional<std::string>& title, bool isStation, const std::string& account,
                                   const std::string& name) {
    summaryTitle_->setText(text(StationCheckTexts::summaryTitle(title)));
    summaryAccount_->setText(text(StationCheckTexts::accountLine(isStation, account)));
    summaryLocation_->setText(text(StationCheckTexts::locationLine(isStation, name)));
    summary_->setAccessibleName(summaryTitle_->text() + ", " + summaryAccount_->text() + ", " +
                                summaryLocation_->text());
    summary_->show();
}

// Leaves the checking state and shows the stored result of an earlier check, if there is one. A
// single known value is enough: an empty account with a location name still gives a summary, while
// two empty values leave the area blank.
void StationCodeBlock::showIdle(const std::string& account, const std::string& name) {
    entry_.checking = false;
    checkingRow_->hide();
    failure_->hide();
    summary_->hide();
    if (!account.empty() || !name.empty()) {
        // No fresh answer says which kind of code this was, so a saved mask decides: with one the
        // texts are those for a station code.
        showSummary(std::string("last checked"), entry_.savedStationMask.has_value(), account, name);
    }
    redraw();
}

void StationCodeBlock::showChecking() {
    // Set before redraw(), which reads the entry to decide whether the check button is enabled.
    entry_.checking = true;
    checkingRow_->show();
    failure_->hide();
    summary_->hide();
    redraw();
}

// Hides all three parts first, then shows either the summary or the failure line, so nothing from
// an earlier check remains beside the new answer. `isStation` comes from the caller, since the
// entry may have been edited while the check ran.
void StationCodeBlock::showAnswer(const RemotePrintAuthResult& result, bool isStation) {
    entry_.checking = false;
    checkingRow_->hide();
    summary_->hide();
    failure_->hide();
    using R = RemotePrintAuthResult;
    if (const auto* signedIn = std::get_if<R::SignedIn>(&result.value)) {
        // No title is passed for a fresh sign-in; the "last checked" label belongs to the stored
        // result in showIdle().
        showSummary(std::nullopt, isStation, signedIn->accountName, signedIn->locationName);
    } else {
        const QString line = text(StationCheckTexts::failureText(result));
        // Red is kept for a code the server did not recognise. An unreachable server and the
        // remaining failures are orange and differ in their symbol.
        if (std::holds_alternative<R::NotRecognised>(result.value)) {
            failure_->showLine("xmark.octagon.fill", TextTone::red, line);
        } else if (std::holds_alternative<R::Unreachable>(result.value)) {
            failure_->showLine("wifi.exclamationmark", TextTone::orange, line);
        } else {
            failure_->showLine("exclamationmark.triangle.fill", TextTone::orange, line);
        }
        failure_->show();
    }
    redraw();
}

// The widget belongs to the block, so the reference is valid only as long as the block lives.
QWidget& StationCodeBlock::announcementSource() const { return *answer_; }

}  // namespace mevo
