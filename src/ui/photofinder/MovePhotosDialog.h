#pragma once

#include <QStringList>

#include "ui/photofinder/PhotoFinderSheet.h"

class QComboBox;
class QLineEdit;

namespace mevo {

// Moves the selected photos to another family of the day or to a new code. A chosen family
// hides the new-code field and wins over what was typed there.
class MovePhotosDialog : public PhotoFinderSheet {
    Q_OBJECT

public:
    // `dayCodes` ascending; `existing` and `typed` are what the sheet showed when last closed.
    MovePhotosDialog(std::size_t photos, const QStringList& dayCodes, const QString& existing, const QString& typed,
                     QWidget* parent);

    QString existingCode() const;
    QString typedCode() const;
    // The code the photos go to; empty keeps "Move" disabled.
    QString targetCode() const;
    void setWorkRunning(bool running);

Q_SIGNALS:
    void edited();

private:
    void update();

    QComboBox* family_ = nullptr;
    QLineEdit* field_ = nullptr;
    bool workRunning_ = false;
};

}  // namespace mevo
