#pragma once

#include "ui/photofinder/PhotoFinderSheet.h"

class QLineEdit;

namespace mevo {

// Gives every photo of one code in the shown day's folder another code. "Rename" waits for
// a code that is more than blanks, and while other photo work runs.
class RenameCodeDialog : public PhotoFinderSheet {
    Q_OBJECT

public:
    RenameCodeDialog(const QString& code, QWidget* parent);

    // The new code as typed.
    QString newCode() const;
    void setWorkRunning(bool running);

private:
    void updateAccept();

    QLineEdit* field_ = nullptr;
    bool workRunning_ = false;
};

}  // namespace mevo
