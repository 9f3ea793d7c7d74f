/*
 * Sets or clears the server access token in the secret store, running each store access as a task
 * so that this widget only handles the outcome. The constructor first looks up whether a token
 * exists; setToken and clearToken then change it, and generate merely fills the entry. Every task
 * ends in finish(), which updates tokenSet_ and ends the busy state begun before the task. While
 * working_ is set, the controls are disabled and further set or clear calls return without effect.
 */
#include "ui/maintenance/ServerTokenSection.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Crypto.h"
#include "state/AppSettings.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/ToneLine.h"
#include "ui/maintenance/AdvancedRow.h"

namespace mevo {

namespace {
constexpr int kEntryWidth = 160;
// Written as hex, 32 bytes become a token of 64 characters.
constexpr std::size_t kTokenBytes = 32;
}  // namespace

ServerTokenSection::ServerTokenSection(std::shared_ptr<AppSettings> settings, BackgroundTask* tasks, QWidget* parent)
    : QWidget(parent), settings_(std::move(settings)), tasks_(tasks) {
    setObjectName("networkSecuritySection");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* caption = secondaryText("networkSecurityCaption",
                                  tr("Stations and companion apps must send this access token to reach the local "
                                     "server. Without it, every request is refused. Set the same value on each "
                                     "connected station."),
                                  this);
    caption->setFont(scaledFont(caption->font(), 0.85));
    column->addWidget(caption);

    row_ = new AdvancedRow(tr("Server access token"), {}, this);
    row_->setObjectName("serverTokenRow");
    entry_ = new QLineEdit(row_);
    entry_->setObjectName("tokenEntry");
    entry_->setEchoMode(QLineEdit::Password);
    entry_->setPlaceholderText(tr("Set token"));
    entry_->setAccessibleName(tr("Server access token"));
    entry_->setFixedWidth(kEntryWidth);
    generateButton_ = smallButton("generateButton", tr("Generate"), row_);
    setButton_ = smallButton("setButton", tr("Set"), row_);
    clearButton_ = clearButton(row_);
    setButton_->setAccessibleName(tr("Set %1").arg(tr("Server access token")));
    clearButton_->setAccessibleName(tr("Clear %1").arg(tr("Server access token")));
    row_->controls()->addWidget(entry_);
    row_->controls()->addWidget(generateButton_);
    row_->controls()->addWidget(setButton_);
    row_->controls()->addWidget(clearButton_);
    column->addWidget(row_);

    warning_ = new ToneLine(this);
    warning_->setObjectName("noTokenWarning");
    warning_->showLine("exclamationmark.triangle.fill", TextTone::orange,
                       tr("No token set \u2014 kiosks are served without one while card payments are off; with card "
                          "payments on, the server refuses every client request until a token is set."));
    column->addWidget(warning_);
    refused_ = refusalLine("tokenRefused", this);
    column->addWidget(refused_);

    // "Set" depends on whether the entry has text, so each edit redraws the state.
    connect(entry_, &QLineEdit::textChanged, this, &ServerTokenSection::showState);
    connect(generateButton_, &QPushButton::clicked, this, &ServerTokenSection::generate);
    connect(setButton_, &QPushButton::clicked, this, &ServerTokenSection::setToken);
    connect(clearButton_, &QPushButton::clicked, this, &ServerTokenSection::clearToken);

    // The controls stay disabled until the lookup answers, so no change can overlap it.
    busy(true);
    // With nothing to ask, the lookup is treated as having succeeded and found no token, so no
    // refusal is shown.
    if (!tasks_ || !settings_) {
        finish(true, false);
        return;
    }
    // The task holds its own shared pointer to the settings, keeping them alive even if this
    // section is destroyed first.
    tasks_->run(
        this,
        [settings = settings_] {
            // A missing token and an empty one both count as not set. Only this yes or no is
            // handed on, so the stored token never reaches the widgets.
            const auto stored = settings->secrets().keychainLoad(kServerAuthTokenAccount);
            return stored && !stored->empty();
        },
        [this](bool present) { finish(true, present); },
        [this](const QString&) { finish(false, tokenSet_); });
}

// Nothing is stored yet: the new token waits in the masked entry until "Set" is pressed. Filling
// the entry fires textChanged, which enables that button.
void ServerTokenSection::generate() {
    const auto bytes = randomBytes(kTokenBytes);
    entry_->setText(QString::fromStdString(hexLower(bytes.data(), bytes.size())));
}

void ServerTokenSection::setToken() {
    const std::string token = entry_->text().toStdString();
    // The checks belong here as well as on the button, since they also cover calls that don't come
    // from a click.
    if (token.empty() || working_ || !tasks_ || !settings_) return;
    busy(true);
    // The store logs a refusal naming the account only.
    tasks_->run(
        this, [settings = settings_, token] { return settings->secrets().keychainSave(kServerAuthTokenAccount, token); },
        [this](bool stored) { finish(stored, true); },
        [this](const QString&) { finish(false, tokenSet_); });
}

// Works like setToken, but success leads to tokenSet_ being false, which brings the entry and the
// warning back.
void ServerTokenSection::clearToken() {
    if (working_ || !tasks_ || !settings_) return;
    busy(true);
    tasks_->run(
        this, [settings = settings_] { return settings->secrets().keychainDelete(kServerAuthTokenAccount); },
        [this](bool deleted) { finish(deleted, false); },
        [this](const QString&) { finish(false, tokenSet_); });
}

// Takes tokenSet only when stored is true. On failure tokenSet_ and the typed text both stay, so
// the same token can be tried again.
void ServerTokenSection::finish(bool stored, bool tokenSet) {
    loaded_ = true;
    if (stored) {
        tokenSet_ = tokenSet;
        entry_->clear();
        showRefusal(refused_, {});
    } else {
        showRefusal(refused_, tr("The secret store refused the change \u2014 see the log."));
    }
    // Comes last because it redraws: clearing the entry above may already have redrawn the row,
    // but with working_ still true and the controls disabled.
    busy(false);
}

void ServerTokenSection::busy(bool working) {
    working_ = working;
    showState();
}

// Visibility follows tokenSet_ and enabling follows working_, independently. While a first token
// is being saved, the entry, "Generate" and "Set" are visible but grey; once it is stored they and
// the warning disappear and "Clear" takes their place.
void ServerTokenSection::showState() {
    row_->setTexts(tr("Server access token"),
                   tokenSet_ ? tr("A token is set (stored securely in the secret store).") : tr("No token set."));
    entry_->setVisible(!tokenSet_);
    generateButton_->setVisible(!tokenSet_);
    setButton_->setVisible(!tokenSet_);
    clearButton_->setVisible(tokenSet_);
    entry_->setEnabled(!working_);
    generateButton_->setEnabled(!working_);
    setButton_->setEnabled(!working_ && !entry_->text().isEmpty());
    clearButton_->setEnabled(!working_);
    warning_->setVisible(!tokenSet_);
}

}  // namespace mevo
