#include "AdvancedBuilderSamples.h"

#include <QCoreApplication>
#include <QFuture>
#include <QVBoxLayout>
#include <algorithm>

#include "SampleWaits.h"
#include "models/themebuilder/ThemePresets.h"
#include "server/ServiceSet.h"
#include "services/themes/ThemeService.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/advanced/AdvancedThemeBuilder.h"

namespace mevo::screenshots {
namespace {

constexpr const char* kTheme = "AdvancedSample";

// The builder over a model of its own; the builder goes before the model it calls.
class AdvancedBuilderSample : public QWidget {
public:
    AdvancedBuilderSample(const ViewContext& context, bool selectElement)
        : model_(std::make_unique<ThemeBuilderViewModel>(context.services->themes, context.services->catalog,
                                                         context.services->mediaLibrary, *context.tasks)) {
        auto& themes = *context.services->themes;
        Theme theme = ThemePreset::builtIn()[0].theme;
        theme.hiddenSlots = Theme::Strings{"selectPackage.print4x6Button"};
        theme.slotStyles = std::map<std::string, ThemeSlotStyle>{{"selectPackage.clearCartButton", {}}};
        theme.showStartOver = false;
        const auto& stored = themes.currentIndex().themes;
        if (std::none_of(stored.begin(), stored.end(), [](const auto& entry) { return entry.name == kTheme; })) {
            themes.createTheme(kTheme, std::string("Advanced Sample"), theme);
        }
        settle(model_->refresh());
        settle(model_->select(kTheme));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        builder_ = new AdvancedThemeBuilder(
            model_.get(), {context.tasks, context.settingsWriter, context.services->settings, context.dialogs}, this);
        layout->addWidget(builder_);
        builder_->selectScreen("preview");
        if (selectElement) builder_->selectSlot("selectPackage.nextButton");
    }
    ~AdvancedBuilderSample() override { qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly)); }

private:
    std::unique_ptr<ThemeBuilderViewModel> model_;
    AdvancedThemeBuilder* builder_ = nullptr;
};

}  // namespace

std::unique_ptr<QWidget> advancedBuilderSample(const ViewContext& context, bool selectElement) {
    if (!context.services->themes) return nullptr;
    return std::make_unique<AdvancedBuilderSample>(context, selectElement);
}

}  // namespace mevo::screenshots
