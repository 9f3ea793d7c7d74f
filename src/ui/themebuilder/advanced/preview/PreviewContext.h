#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "models/Theme.h"
#include "models/themebuilder/EmailFormDrag.h"

namespace mevo {

// The theme's colours as the kiosk falls back on them when a colour text does not parse.
struct ThemePalette {
    QColor primary;       // green
    QColor secondary;     // red
    QColor accent;        // yellow
    QColor background;    // black
    QColor onPrimary;     // white
    QColor onBackground;  // white
};
ThemePalette themePalette(const Theme& theme);

// A text's theme colour for its text key, else the fallback.
QColor textColor(const Theme& theme, std::string_view textKey, const QColor& fallback);

// What every element of a preview reads: the scale, the theme and its colours, the language
// and the artwork of each element in that language.
struct PreviewContext {
    double scale = 1;
    Theme theme;
    ThemePalette colors;
    std::optional<std::string> language;
    std::map<std::string, QString> slotImages;
    QColor systemAccent;
    QColor systemPrimary;
    QColor systemSecondary;
    // The marketing prompt's e-mail form: the drag under way, and whether it can be dragged.
    themebuilder::EmailFormDrag formDrag;
    bool formMovable = false;

    // A design length at this scale.
    double operator()(double design) const { return design * scale; }
    // A design font size at this scale, never below the minimum.
    double font(double design, double minimum = 0) const;
};

PreviewContext makePreviewContext(double scale, Theme theme, std::optional<std::string> language,
                                  std::map<std::string, QString> slotImages, const QPalette& palette);

}  // namespace mevo
