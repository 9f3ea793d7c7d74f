#pragma once

#include <QString>
#include <string>

class QWidget;

namespace mevo {

class DialogPresenter;
class ThemeBuilderViewModel;

// A theme screen's answer to a theme picked in its list: nothing for an empty name or the
// selected theme; while edits are unsaved, first the question (`title`, `text`) with
// "Discard" and "Cancel": Cancel keeps selection and edits, Discard drops the edits and loads
// the picked theme; otherwise the picked theme is loaded.
struct DiscardQuestion {
    QString title;
    QString text;
};
// The question asked before unsaved edits are dropped: true when there are none or staff
// chose "Discard" (the edits are then discarded); false on "Cancel", edits kept.
bool confirmDiscard(ThemeBuilderViewModel& model, DialogPresenter& dialogs, QWidget* host, bool unsaved,
                    const DiscardQuestion& question);
void switchTheme(ThemeBuilderViewModel& model, DialogPresenter& dialogs, QWidget* host, const std::string& name,
                 bool unsaved, const DiscardQuestion& question);

}  // namespace mevo
