#pragma once

#include <QWidget>
#include <optional>
#include <string>

#include "ui/common/BackgroundTask.h"

class QCheckBox;
class QComboBox;

namespace mevo {

class ThemeBuilderEditor;

// The theme's Edit Photo options: the auto-enhance and template-switching toggles and, while
// switching is on, the default category and template from the preview templates folder.
// The folder lists load off the UI thread each time the card is built, when the theme
// changes and when the stored category changes; only the newest listing applies.
class TemplatesCard : public QWidget {
    Q_OBJECT

public:
    TemplatesCard(ThemeBuilderEditor& editor, QWidget* parent = nullptr);

private:
    void loadCategories();
    // Lists `category`'s templates; "" empties the list at once.
    void loadTemplates(const std::string& category);
    void refresh();
    void showCategories();
    void showTemplates();

    ThemeBuilderEditor& editor_;
    QCheckBox* switching_ = nullptr;
    QWidget* categoryRow_ = nullptr;
    QComboBox* category_ = nullptr;
    QWidget* templateRow_ = nullptr;
    QComboBox* template_ = nullptr;
    // The category whose templates were last asked for.
    std::optional<std::string> listedCategory_;
    TaskGeneration categoriesRun_;
    TaskGeneration templatesRun_;
};

}  // namespace mevo
