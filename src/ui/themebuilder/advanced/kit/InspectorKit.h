#pragma once

#include <QSignalBlocker>
#include <QString>
#include <filesystem>
#include <optional>
#include <string_view>

class QToolButton;
class QWidget;

namespace mevo {

class ColorWell;
class DialogPresenter;

// The controls the inspector's panels share. Controls are named by kind and the draft field
// they edit ("colorWell_cartBarColor", "reset_cartBarColor", "slider_", "value_", "field_",
// "switch_"), show the draft through showQuietly and write only on a user's action.

// "colorWell_" + field, and the like.
QString controlName(std::string_view kind, std::string_view field);

// Sets a control from the draft without it reporting a user's change.
template <typename Widget, typename Show>
void showQuietly(Widget* control, Show show) {
    const QSignalBlocker quiet(control);
    show(*control);
}

// A colour well for one draft field ("colorWell_" + field); its picker goes through `dialogs`.
ColorWell* draftColorWell(DialogPresenter& dialogs, std::string_view field, const QString& pickerTitle,
                          QWidget* parent);

// A link-style "Reset" in the caption size ("reset_" + field); its panel shows it only while
// the field it clears is set.
QToolButton* resetLink(std::string_view field, QWidget* parent);

// One PNG or JPEG file, or none when cancelled. Name filters match case on Linux, so both
// spellings of each extension are offered. `acceptLabel` names the confirm button (the
// platform's own when empty).
std::optional<std::filesystem::path> chooseArtworkImage(DialogPresenter& dialogs, QWidget* parent,
                                                        const QString& title, const QString& acceptLabel = {});

}  // namespace mevo
