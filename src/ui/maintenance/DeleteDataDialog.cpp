/*
 * Builds a modal confirmation that stays locked until the right word has been typed. The
 * constructor does all the work: it lays out the warning, the field and two buttons in one column,
 * then wires them. Each change of the field's text decides whether the delete button is enabled,
 * and the buttons end the dialog as accepted or rejected. Nothing is deleted here, so the caller
 * has to act on the dialog's result.
 */
#include "ui/maintenance/DeleteDataDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/common/AccessibleTextRole.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/ToneColors.h"
#include "ui/maintenance/AdvancedRow.h"

namespace mevo {

namespace {
constexpr int kWidth = 420;
constexpr int kMargin = 32;
constexpr int kSpacing = 16;
constexpr int kIconSize = 40;
// Has to fit between the side margins: 420 - 2 * 32 leaves 356, so 350 is nearly the full inner
// width.
constexpr int kTextWidth = 350;
constexpr int kFieldWidth = 250;
// Not passed through tr(), unlike the prompt in the field. A translated prompt must still name
// this word, or staff would be told to type something that leaves the button disabled.
const QString kConfirmWord = QStringLiteral("DELETE");
}  // namespace

DeleteDataDialog::DeleteDataDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("deleteDataDialog");
    setWindowTitle(tr("Delete All Data?"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(kSpacing);

    auto* icon = new QLabel(this);
    icon->setObjectName("deleteWarningIcon");
    const QIcon warning = symbolIcon("exclamationmark.triangle.fill");
    icon->setPixmap(warning.pixmap(kIconSize, kIconSize));
    column->addWidget(icon, 0, Qt::AlignHCenter);

    auto* title = new QLabel(tr("Delete All Data?"), this);
    title->setObjectName("deleteTitle");
    markAsHeading(*title);
    title->setFont(scaledFont(title->font(), 1.5, QFont::Bold));
    column->addWidget(title, 0, Qt::AlignHCenter);

    auto* body = new QLabel(
        tr("This will permanently delete ALL jobs, orders, events, and sessions. This cannot be undone."), this);
    body->setObjectName("deleteExplanation");
    body->setWordWrap(true);
    body->setAlignment(Qt::AlignHCenter);
    body->setMaximumWidth(kTextWidth);
    setTone(*body, TextTone::secondary);
    column->addWidget(body, 0, Qt::AlignHCenter);

    confirmation_ = new QLineEdit(this);
    confirmation_->setObjectName("deleteConfirmation");
    confirmation_->setPlaceholderText(tr("Type DELETE to confirm"));
    confirmation_->setAccessibleName(tr("Type DELETE to confirm"));
    confirmation_->setFixedWidth(kFieldWidth);
    column->addWidget(confirmation_, 0, Qt::AlignHCenter);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(kSpacing);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName("cancelDeleteButton");
    // Push buttons in a QDialog are auto-default unless told otherwise; without this, Enter in the
    // field could press Cancel.
    cancel->setAutoDefault(false);
    delete_ = new QPushButton(tr("Delete Everything"), this);
    delete_->setObjectName("deleteEverythingButton");
    // The field starts empty and textChanged fires on changes only, so the locked state has to be
    // set by hand.
    delete_->setEnabled(false);
    tintDestructive(delete_);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(delete_);
    buttons->addStretch(1);
    column->addLayout(buttons);

    // Exactly the word: no other case, nothing before or after it.
    connect(confirmation_, &QLineEdit::textChanged, this,
            [this](const QString& text) { delete_->setEnabled(text == kConfirmWord); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(delete_, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace mevo
