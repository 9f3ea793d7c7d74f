/*
 * Builds a one-field sheet on PhotoFinderSheet, filled with the given draft. The sheet stores
 * nothing itself: whoever opened it reads draft() once it is accepted, while the sheet still
 * exists.
 */
#include "ui/photofinder/EmailEditorDialog.h"

#include <QLineEdit>

namespace mevo {

EmailEditorDialog::EmailEditorDialog(const QString& code, const QString& draft, QWidget* parent)
    : PhotoFinderSheet(tr("Email for ") + code, tr("Updates the most recent contact record for this code."), tr("Save"),
                       parent) {
    setObjectName("EmailEditorDialog");
    field_ = new QLineEdit(draft, this);
    field_->setObjectName("emailField");
    field_->setPlaceholderText(tr("Email address"));
    field_->setAccessibleName(tr("Email address"));
    addField(field_);
}

QString EmailEditorDialog::draft() const { return field_->text(); }

}  // namespace mevo
