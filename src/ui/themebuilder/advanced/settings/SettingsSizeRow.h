#pragma once

#include <QString>
#include <QWidget>
#include <optional>
#include <string>

#include "models/Theme.h"

class QLabel;
class QSlider;
class QToolButton;

namespace mevo {

class ThemeBuilderViewModel;

// A text size of the draft: "Size", a slider over 10...36 points and the size as "15pt"
// ("slider_" and "value_" + field), then a "Reset size" link ("reset_" + field) while the
// size is set. The slider shows the standard size while none is stored; a stored size it
// cannot stand at is shown in the label and kept until staff move the slider.
class SettingsSizeRow : public QWidget {
public:
    SettingsSizeRow(ThemeBuilderViewModel& model, std::string field, std::optional<double> Theme::*member,
                    double standard, const QString& resetTooltip, QWidget* parent = nullptr);

private:
    void refresh();

    ThemeBuilderViewModel& model_;
    std::optional<double> Theme::*member_;
    double standard_;
    QSlider* slider_ = nullptr;
    QLabel* value_ = nullptr;
    QToolButton* reset_ = nullptr;
};

}  // namespace mevo
