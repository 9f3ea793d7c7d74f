#pragma once

#include <QScrollArea>

#include "ui/settings/SettingsPaneApi.h"

class QComboBox;
class QLineEdit;

namespace mevo {

class ElidedLabel;

// How large the photos kiosks receive are, how wide thumbnails are, how dated folders are
// named and how far a code search reaches. Edits the window's fields; Save stores them.
class PhotosPane : public QScrollArea {
    Q_OBJECT

public:
    explicit PhotosPane(const SettingsPaneContext& context, QWidget* parent = nullptr);

private:
    void fillQualityChoices();
    void showDatePreview();

    SettingsPaneContext context_;
    QComboBox* quality_ = nullptr;
    QLineEdit* dateFormat_ = nullptr;
    ElidedLabel* datePreview_ = nullptr;
    QComboBox* scope_ = nullptr;
};

}  // namespace mevo
