/*
 * Edits one comma-separated list of PLU codes as text and writes it to the settings on Save. text_
 * is the single source: a ticked box or a typed character changes text_ first, and refresh() then
 * redraws the boxes, the notes and the field from it. The constructor reads the stored text once
 * and builds the rows. setPackages() swaps the catalog and rebuilds the boxes but leaves the text
 * alone. save() hands a copy of the text to the settings writer and shows the notice or the error.
 */
#include "ui/products/PluListForm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "models/PluListToggles.h"
#include "state/AppSettings.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/SettingsWriter.h"
#include "ui/common/ToneColors.h"
#include "ui/pane/PaneContext.h"

namespace mevo {
namespace {

QString qtext(const std::string& value) { return QString::fromStdString(value); }

QLabel* smallText(const char* name, const QString& content, TextTone tone, QWidget* parent) {
    auto* label = secondaryText(name, content, parent);
    label->setFont(scaledFont(label->font(), 0.85));
    setTone(*label, tone);
    return label;
}

}  // namespace

// The traits are held by reference, so they must outlive the form. The text is read in the
// initializer list through the traits' member pointer, which needs non-null settings in the
// context.
PluListForm::PluListForm(const PaneContext& context, const PluListFormTraits& traits,
                         std::chrono::milliseconds savedNoticeDuration, QWidget* parent)
    : QScrollArea(parent),
      writer_(context.settingsWriter),
      traits_(traits),
      savedNoticeDuration_(savedNoticeDuration),
      text_((context.services.settings.get()->*traits.read)()) {
    setObjectName("PluListForm");
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);

    auto* group = titledSection(tr(traits.sectionTitle), content);
    auto* rows = new QVBoxLayout(group);
    rows->setSpacing(8);
    if (traits.explanation) {
        rows->addWidget(smallText("explanation", tr(traits.explanation), TextTone::secondary, group));
    }
    // The boxes have a container of their own, so rebuildToggles() can empty its layout without
    // touching the other rows of the group.
    auto* toggles = new QWidget(group);
    toggles_ = new QVBoxLayout(toggles);
    toggles_->setContentsMargins(0, 0, 0, 0);
    toggles_->setSpacing(6);
    rows->addWidget(toggles);
    unmatched_ = smallText("unmatchedNote", QString(), TextTone::orange, group);
    rows->addWidget(unmatched_);

    codesRow_ = new QWidget(group);
    auto* codesLine = new QHBoxLayout(codesRow_);
    codesLine->setContentsMargins(0, 0, 0, 0);
    auto* codesLabel = new QLabel(tr("Add-on PLU Codes:"), codesRow_);
    codesLine->addWidget(codesLabel);
    codes_ = new QLineEdit(codesRow_);
    codes_->setObjectName("codesField");
    codes_->setPlaceholderText(tr("e.g. 1234, 5678"));
    codes_->setToolTip(tr("Comma-separated PLU codes. Leave empty to let kiosks decide."));
    codes_->setAccessibleName(codesLabel->text());
    codes_->setText(qtext(text_));
    codesLabel->setBuddy(codes_);
    codesLine->addWidget(codes_, 1);
    rows->addWidget(codesRow_);
    noPackages_ = secondaryText("noPackages", tr("No packages configured yet."), group);
    rows->addWidget(noPackages_);
    column->addWidget(group);
    if (traits.footer) column->addWidget(smallText("footer", tr(traits.footer), TextTone::secondary, content));

    auto* footer = new QHBoxLayout;
    error_ = new QLabel(content);
    error_->setObjectName("saveError");
    // Plain text, so an error message with markup characters in it shows as it stands.
    error_->setTextFormat(Qt::PlainText);
    error_->setWordWrap(true);
    setTone(*error_, TextTone::red);
    error_->hide();
    footer->addWidget(error_);
    footer->addStretch(1);
    saved_ = new SavedLabel(content);
    saved_->setObjectName("listSaved");
    saved_->hide();
    footer->addWidget(saved_);
    auto* save = new QPushButton(tr("Save"), content);
    save->setObjectName("saveListButton");
    save->setAutoDefault(false);
    // The pane's theme bar has a Save of its own: each says what it saves.
    const QString saves = tr("Save %1").arg(tr(traits.what));
    save->setAccessibleName(saves);
    save->setToolTip(saves);
    footer->addWidget(save);
    if (traits.saveOnReturn) {
        column->addWidget(horizontalDivider(content));
        column->addLayout(footer);
        // Qt treats Return and the keypad's Enter as different keys, so each gets a shortcut. The
        // shortcut context limits them to focus inside this form; Return elsewhere in the pane
        // does not save the list.
        for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
            auto* shortcut = new QShortcut(QKeySequence(key), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
            connect(shortcut, &QShortcut::activated, this, &PluListForm::save);
        }
        // Where the field takes Return itself.
        connect(codes_, &QLineEdit::returnPressed, this, &PluListForm::save);
    } else {
        // The prominent look of the pane's one main action; Return stays with the fields.
        save->setDefault(true);
        auto* box = new QGroupBox(content);
        box->setObjectName("saveSection");
        auto* scope = smallText("saveScope", tr("Saved for every kiosk, apart from the theme."), TextTone::secondary, box);
        scope->setWordWrap(false);
        // Index 0 puts the scope text before the error label and the stretch that are already in
        // the row.
        footer->insertWidget(0, scope);
        box->setLayout(footer);
        column->addWidget(box);
    }
    column->addStretch(1);
    setWidget(content);

    // textEdited comes from the user's typing and not from setText(), so refresh() can write to
    // the field without ending up here again.
    connect(codes_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        text_ = typed.toStdString();
        refresh();
    });
    connect(save, &QPushButton::clicked, this, &PluListForm::save);
    // There are no packages yet; the call matters for the refresh() at its end, which sets which
    // rows are visible at first.
    rebuildToggles();
}

void PluListForm::setPackages(std::vector<PackageInfo> packages) {
    // An equal list changes nothing, so a repeated read of the catalog does not destroy the boxes
    // and the keyboard focus one of them may have.
    if (packages == packages_) return;
    packages_ = std::move(packages);
    rebuildToggles();
}

void PluListForm::rebuildToggles() {
    // takeAt() hands over the layout item, and deleting the item does not delete its widget, so
    // both are deleted. refresh() counts on every item left in this layout being a check box.
    while (auto* item = toggles_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const auto& package : packages_) {
        const QString label = qtext(package.displayName());
        // A check box reads "&" as a mnemonic; names are shown as they are.
        auto* box = new QCheckBox(QString(label).replace('&', "&&"), toggles_->parentWidget());
        box->setObjectName("packageToggle");
        // refresh() reads the code back from this property to decide whether the box is ticked.
        box->setProperty("plu", qtext(package.pluCode));
        box->setAccessibleName(label);
        // A package without a code cannot be put in the list, so its box can't be ticked and the
        // tool tip says why.
        box->setEnabled(!package.pluCode.empty());
        box->setToolTip(package.pluCode.empty() ? tr(traits_.helpWithoutCode) : tr(traits_.helpWithCode).arg(label));
        // The lambda keeps a copy of the code, because `package` refers into packages_, which the
        // next setPackages() replaces.
        const std::string code = package.pluCode;
        connect(box, &QCheckBox::toggled, this, [this, code](bool on) { toggle(code, on); });
        toggles_->addWidget(box);
    }
    refresh();
}

// Changes the text, not the box. If pluListWith() returns no value, text_ stays as it was, and
// refresh() sets the box back to what the text says.
void PluListForm::toggle(const std::string& code, bool on) {
    if (on) {
        if (auto added = pluListWith(text_, code)) text_ = std::move(*added);
    } else {
        text_ = pluListWithout(text_, code);
    }
    refresh();
}

void PluListForm::refresh() {
    const bool any = !packages_.empty();
    for (int index = 0; index < toggles_->count(); ++index) {
        auto* box = qobject_cast<QCheckBox*>(toggles_->itemAt(index)->widget());
        const std::string code = box->property("plu").toString().toStdString();
        // Without the blocker setChecked() would emit toggled, and toggle() would change text_ and
        // call refresh() again in the middle of this loop.
        const QSignalBlocker quiet(box);
        box->setChecked(!code.empty() && pluListHas(text_, code));
    }
    const auto unmatched = pluListUnmatched(text_, packages_);
    QStringList codes;
    for (const auto& code : unmatched) codes << qtext(code);
    unmatched_->setText(tr("Also listed but not found in the Packages folder: %1").arg(codes.join(", ")));
    // With no packages there is nothing to match against, so the note stays hidden even if codes
    // are listed.
    unmatched_->setVisible(traits_.unmatchedNote && any && !unmatched.empty());
    // With packages, neither this row nor the "no packages" line shows; without them the trait
    // picks exactly one of the two.
    codesRow_->setVisible(!any && traits_.codesFieldWithoutPackages);
    noPackages_->setVisible(!any && !traits_.codesFieldWithoutPackages);
    // setText() moves the cursor to the end, so the field is written only when it differs. While
    // the user types, text_ already equals the field and the cursor stays put.
    if (codes_->text() != qtext(text_)) codes_->setText(qtext(text_));
}

void PluListForm::save() {
    error_->hide();
    // The write works on copies of the text and the setter pointer, so edits made after the click
    // do not change what is being stored.
    const std::string stored = text_;
    const auto write = traits_.write;
    QPointer<SavedLabel> saved(saved_);
    const auto duration = savedNoticeDuration_;
    writer_->save(
        this, tr(traits_.what), [stored, write](AppSettings& settings) { return (settings.*write)(stored); },
        [saved, duration] {
            saved->show();
            // Each Save hides it on its own time; none is cancelled.
            QTimer::singleShot(duration, saved.data(), [saved] { saved->hide(); });
        },
        [this](const QString& error) {
            // text_ is left as it is after a failed write, so the user can press Save again
            // without redoing the edits.
            error_->setText(error);
            error_->show();
        });
}

}  // namespace mevo
