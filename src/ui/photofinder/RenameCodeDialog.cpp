/*
 * Asks for the new code in one text field and keeps the accept button in step with it. Typing and
 * a change in running work both end in updateAccept(), which decides from the two together.
 */
#include "ui/photofinder/RenameCodeDialog.h"

#include <QLineEdit>
#include <QPushButton>

#include "platform/Unicode.h"

namespace mevo {

RenameCodeDialog::RenameCodeDialog(const QString& code, QWidget* parent)
    : PhotoFinderSheet(tr("Rename code ") + code,
                       tr("Every photo under this code (for the selected date) is renamed \u2014 ZEMA and kiosks see "
                          "the new code immediately."),
                       tr("Rename"), parent) {
    setObjectName("RenameCodeDialog");
    field_ = new QLineEdit(this);
    field_->setObjectName("newCodeField");
    field_->setPlaceholderText(tr("New code"));
    field_->setAccessibleName(tr("New code"));
    addField(field_);
    connect(field_, &QLineEdit::textChanged, this, &RenameCodeDialog::updateAccept);
    // No textChanged has come from the still empty field, so the button's first state is set here.
    updateAccept();
}

QString RenameCodeDialog::newCode() const { return field_->text(); }

void RenameCodeDialog::setWorkRunning(bool running) {
    workRunning_ = running;
    updateAccept();
}

void RenameCodeDialog::updateAccept() {
    // Blanks are trimmed for this test only; newCode() returns them as typed.
    const bool blank = unicode::trimHorizontalWhiteSpace(field_->text().toStdString()).empty();
    acceptButton()->setEnabled(!blank && !workRunning_);
}

}  // namespace mevo
