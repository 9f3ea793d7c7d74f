#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QShortcut;

namespace mevo {

class SavedLabel;
class ThemeBuilderViewModel;

// The save end of a theme screen's bar: "Saved" while the model's notice is up, "Unsaved
// changes", "Discard", and "Save" on its button and on Ctrl+S, both only while edits are
// unsaved. Follows the model by itself.
class ThemeSaveControls : public QWidget {
    Q_OBJECT

public:
    ThemeSaveControls(ThemeBuilderViewModel& model, QWidget* parent);

    // Shown or hidden; hidden, Ctrl+S saves nothing.
    void setShown(bool shown);

private:
    void refresh();

    ThemeBuilderViewModel& model_;
    bool shown_ = true;
    SavedLabel* saved_ = nullptr;
    QLabel* unsaved_ = nullptr;
    QPushButton* discard_ = nullptr;
    QPushButton* save_ = nullptr;
    QShortcut* shortcut_ = nullptr;
};

}  // namespace mevo
