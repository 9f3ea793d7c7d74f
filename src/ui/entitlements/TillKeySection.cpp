/*
 * Builds the form for one account's till key and hands every store or removal to the owner through
 * `actions_`. The constructor creates the widgets once; showState then chooses between the
 * no-account text and the form, and between the saved-key and no-key rows. A typed key goes from
 * the field through save(), which checks its form before passing it to `actions_.store`. The
 * answer either clears the field or shows the red line. A successful store does not change the
 * rows here: they follow the next showState call.
 */
#include "ui/entitlements/TillKeySection.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/common/PaneWidgets.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/TintedSymbol.h"
#include "ui/common/ToneColors.h"

namespace mevo {
namespace {

// In pixels: the field stretches with the pane up to this width.
constexpr int kFieldMaxWidth = 420;

QLabel* symbolLabel(const QPixmap& pixmap, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(pixmap);
    label->setAccessibleName(QString());
    return label;
}

}  // namespace

TillKeySection::TillKeySection(Actions actions, QWidget* parent) : QWidget(parent), actions_(std::move(actions)) {
    setObjectName("tillKeySection");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    noAccount_ = secondaryText(
        "noAccountText", "This computer has no active Galvora account yet. Import its credentials to add a till key.",
        this);
    column->addWidget(noAccount_);

    withAccount_ = new QWidget(this);
    auto* parts = new QVBoxLayout(withAccount_);
    parts->setContentsMargins(0, 0, 0, 0);
    parts->setSpacing(8);
    description_ = secondaryText("tillKeyDescription", {}, withAccount_);
    parts->addWidget(description_);

    savedRow_ = new QWidget(withAccount_);
    auto* saved = new QHBoxLayout(savedRow_);
    saved->setContentsMargins(0, 0, 0, 0);
    saved->addWidget(symbolLabel(tintedSymbol("checkmark.circle.fill", toneColor(TextTone::green, palette()), 16),
                                 savedRow_));
    savedText_ = new QLabel(savedRow_);
    savedText_->setObjectName("savedKeyText");
    // The masked key is shown literally; with Qt's automatic format, text resembling markup could
    // be rendered as rich text.
    savedText_->setTextFormat(Qt::PlainText);
    savedText_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    saved->addWidget(savedText_);
    remove_ = new QPushButton("Remove", savedRow_);
    remove_->setObjectName("removeKeyButton");
    saved->addWidget(remove_);
    saved->addStretch(1);
    parts->addWidget(savedRow_);

    noKeyRow_ = new QWidget(withAccount_);
    auto* none = new QHBoxLayout(noKeyRow_);
    none->setContentsMargins(0, 0, 0, 0);
    none->addWidget(symbolLabel(symbolIcon("info.circle").pixmap(16, 16), noKeyRow_));
    none->addWidget(secondaryText("noKeyText", "No key saved. Sales still send.", noKeyRow_));
    none->addStretch(1);
    parts->addWidget(noKeyRow_);

    auto* entry = new QHBoxLayout;
    field_ = new QLineEdit(withAccount_);
    field_->setObjectName("tillKeyField");
    field_->setEchoMode(QLineEdit::Password);
    field_->setPlaceholderText("Paste the till key");
    field_->setMaximumWidth(kFieldMaxWidth);
    entry->addWidget(field_, 1);
    saveButton_ = new QPushButton("Save Key", withAccount_);
    saveButton_->setObjectName("saveKeyButton");
    // An empty field has sent no textChanged yet, so the starting state is set by hand.
    saveButton_->setEnabled(false);
    entry->addWidget(saveButton_);
    entry->addStretch(0);
    parts->addLayout(entry);
    problem_ = new QLabel(withAccount_);
    problem_->setObjectName("keyProblem");
    problem_->setTextFormat(Qt::PlainText);
    problem_->setWordWrap(true);
    setTone(*problem_, TextTone::red);
    problem_->hide();
    parts->addWidget(problem_);
    column->addWidget(withAccount_);

    // Trimming serves this test alone: three spaces leave the button disabled, while " abc "
    // enables it and is later passed on with its spaces. Clearing the field after a successful
    // store also runs this, which disables the button again.
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
        problem_->hide();
        saveButton_->setEnabled(!text.trimmed().isEmpty());
    });
    // Return checks even a blank field, so the red line says why nothing happened.
    connect(field_, &QLineEdit::returnPressed, this, &TillKeySection::save);
    connect(saveButton_, &QPushButton::clicked, this, &TillKeySection::save);
    connect(remove_, &QPushButton::clicked, this, [this] {
        problem_->hide();
        // Removal is a store of an empty key, so it skips the isWellFormed check that save()
        // makes. On success nothing changes here until showState is called.
        actions_.store("", [this](bool stored) {
            if (!stored) showProblem("The till key could not be stored securely.");
        });
    });
    // Must come after all the widgets exist, since showState uses them without null checks. With
    // no account it leaves just the import hint visible.
    showState(std::nullopt, false, {});
}

// Leaves the field and the red line alone, so a reload does not wipe a half-typed key.
void TillKeySection::showState(const std::optional<std::string>& account, bool hasKey, const QString& masked) {
    // Kept before the early return so that save() also sees when the account is gone.
    account_ = account;
    noAccount_->setVisible(!account);
    withAccount_->setVisible(account.has_value());
    // The form is hidden now, so its old texts may stay; the next call with an account rewrites
    // them.
    if (!account) return;
    const QString name = QString::fromStdString(*account);
    description_->setText("Optional. Sent with each sale for " + name +
                          " so Galvora can see which till it came from. Sales go through with or without it. Your "
                          "Galvora contact issues one key per account.");
    savedRow_->setVisible(hasKey);
    noKeyRow_->setVisible(!hasKey);
    savedText_->setText("Key saved: " + masked);
    remove_->setAccessibleName("Remove the till key for " + name);
    field_->setAccessibleName("Till key for " + name);
    saveButton_->setText(hasKey ? "Replace Key" : "Save Key");
}

// Reached from both the button and Return, so it cannot rely on the button being enabled. Without
// an account it does nothing.
void TillKeySection::save() {
    if (!account_) return;
    const std::string draft = field_->text().toStdString();
    if (!actions_.isWellFormed(draft)) {
        // The prefix is asked for at the moment of failure; an empty one selects the wording that
        // names no prefix.
        const std::string prefix = actions_.prefix();
        showProblem(prefix.empty()
                        ? QString("That doesn't look like a till key \u2014 paste the whole key.")
                        : "That doesn't look like a till key. It starts with " + QString::fromStdString(prefix) +
                              " \u2014 paste the whole key.");
        return;
    }
    // Return can repeat the same draft without an edit, in which case textChanged has not hidden
    // an earlier problem.
    problem_->hide();
    actions_.store(draft, [this](bool stored) {
        // A refused store keeps the draft, so nothing typed is lost.
        if (stored) {
            // Fires textChanged, which also disables the save button.
            field_->clear();
        } else {
            showProblem("The till key could not be stored securely.");
        }
    });
}

// The line sits inside `withAccount_`, so it is seen only while an account is shown.
void TillKeySection::showProblem(const QString& text) {
    problem_->setText(text);
    problem_->show();
}

}  // namespace mevo
