#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "models/Theme.h"

class QLabel;
class QToolButton;

namespace mevo {

class ColorWell;
class DialogPresenter;
class ThemeBuilderViewModel;

// One colour setting of the screen-wide panels: a well, its label and, while the value is
// set, a Reset link. The well shows the value, else the fallback field, else the fixed
// colour where that text is no colour; the fallback is only shown, never written.
struct ColorRowSpec {
    std::string field;  // names the well ("colorWell_" + field) and the link ("reset_" + field)
    QString label;
    QColor fixed;
    QString resetTooltip;  // empty: the row has no Reset at all
    std::function<std::optional<std::string>(const Theme&)> value;
    std::function<std::string(const Theme&)> fallback;  // none: the value is always set
    // A picked "#RRGGBB", or none for Reset (and for a cancelled pick of an unset value).
    std::function<void(Theme&, const std::optional<std::string>&)> write;
};

class SettingsColorRow : public QWidget {
public:
    SettingsColorRow(ThemeBuilderViewModel& model, DialogPresenter& dialogs, ColorRowSpec spec,
                     QWidget* parent = nullptr);

    ColorWell* well() const { return well_; }

private:
    void refresh();
    void write(const std::optional<std::string>& value);

    ThemeBuilderViewModel& model_;
    ColorRowSpec spec_;
    ColorWell* well_ = nullptr;
    QToolButton* reset_ = nullptr;
};

// The row of an optional colour field shown over another field of the draft while unset.
ColorRowSpec optionalColorRow(std::string field, const QString& label, QColor fixed, const QString& resetTooltip,
                              std::optional<std::string> Theme::*value, std::string Theme::*fallback);
// The row of a text colour entry: its fallback field is textOnPrimary or textOnBackground.
ColorRowSpec textColorRow(const std::string& key, const QString& label, bool onPrimary, const QString& resetTooltip);

}  // namespace mevo
