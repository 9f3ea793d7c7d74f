#pragma once

#include "ui/photofinder/PhotoFinderSheet.h"

class QLineEdit;

namespace mevo {

// Adds or corrects a guest's address: it replaces the address of the code's newest contact
// record. The entry is saved as typed, blanks around it trimmed; it is not checked.
class EmailEditorDialog : public PhotoFinderSheet {
    Q_OBJECT

public:
    EmailEditorDialog(const QString& code, const QString& draft, QWidget* parent);
    QString draft() const;

private:
    QLineEdit* field_ = nullptr;
};

}  // namespace mevo
