#pragma once

#include <QScrollArea>
#include <string>
#include <vector>

#include "ui/common/BackgroundTask.h"
#include "ui/settings/SettingsPaneApi.h"

class QComboBox;
class QFormLayout;

namespace mevo {

// The template category kiosks start with, a pre-selected template of it and whether the
// others are hidden. The categories and templates are listed from the preview templates
// folder, off the UI thread, each time the pane is shown and each time the category changes.
class TemplatesPane : public QScrollArea, public SettingsPaneEvents {
    Q_OBJECT

public:
    explicit TemplatesPane(const SettingsPaneContext& context, QWidget* parent = nullptr);

    void paneShown() override;

private:
    void listCategories();
    void listTemplates(const std::string& category);
    void categoryPicked(int index);
    void showCategories();
    void showTemplates();

    SettingsPaneContext context_;
    TaskGeneration categoriesRun_;
    TaskGeneration templatesRun_;
    std::vector<std::string> categories_;
    std::vector<std::string> templates_;
    QFormLayout* form_ = nullptr;
    QComboBox* category_ = nullptr;
    QComboBox* template_ = nullptr;
};

}  // namespace mevo
