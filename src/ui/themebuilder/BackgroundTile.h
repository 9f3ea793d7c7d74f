#pragma once

#include <QString>
#include <QWidget>
#include <filesystem>
#include <optional>
#include <string>

#include "models/Theme.h"

class QComboBox;
class QLabel;
class QToolButton;

namespace mevo {

class ScaledImageLoader;

// One background image of a theme: its picture (a placeholder while there is no readable
// file), the crown while it is premium, the tier it belongs to and a button removing it.
class BackgroundTile : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize kImageSize{150, 92};

    BackgroundTile(std::string fileName, ScaledImageLoader& images, QWidget* parent = nullptr);

    const std::string& fileName() const { return fileName_; }
    // The tier picker's rows and choice and the crown from the draft, the picture from the
    // file found for this name (none: the placeholder). Emits nothing.
    void showDraft(const Theme& draft, const std::optional<std::filesystem::path>& file);
    // Whether the picture (not the placeholder) is drawn.
    bool showsImage() const;

Q_SIGNALS:
    // Staff chose a row of the tier picker; "" is "Free".
    void tierChosen(const std::string& fileName, const std::string& tier);
    void removeClicked(const std::string& fileName);

private:
    std::string fileName_;
    QWidget* picture_ = nullptr;
    QLabel* premiumMark_ = nullptr;
    QComboBox* tierPicker_ = nullptr;
    QToolButton* removeButton_ = nullptr;
};

}  // namespace mevo
