#pragma once

#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "models/ScreenArtworkCatalog.h"
#include "models/themebuilder/BuilderSelection.h"

class QPushButton;

namespace mevo {

class AppSettings;
class BackgroundTask;
class BuilderArtworkLoads;
class BuilderCanvas;
class DialogPresenter;
class ElementList;
class InspectorColumn;
class MediaLibraryBrowser;
class ScreenTabStrip;
class SettingsWriter;
class ThemeBuilderViewModel;

// The theme builder's Styling section: staff pick a kiosk screen from tabs they order
// themselves, see it live, and pick one of its elements or screen-wide settings to edit in
// the inspector column. Holds no theme: edits go to the model's draft or its artwork
// operations. Made anew each time Styling shows; only the tab order outlives it.
class AdvancedThemeBuilder : public QWidget {
    Q_OBJECT

public:
    // What the builder uses beside the model; all required.
    struct Services {
        BackgroundTask* tasks = nullptr;
        SettingsWriter* settingsWriter = nullptr;
        std::shared_ptr<AppSettings> settings;
        DialogPresenter* dialogs = nullptr;
    };

    AdvancedThemeBuilder(ThemeBuilderViewModel* model, Services services, QWidget* parent = nullptr);
    ~AdvancedThemeBuilder() override;

    ThemeBuilderViewModel& model() const { return *model_; }
    const Services& services() const { return services_; }

    // View state.
    const themebuilder::BuilderSelection& selection() const { return selection_; }
    const ScreenArtworkCatalog::BuilderScreen& selectedScreen() const;
    const std::vector<std::string>& screenOrder() const { return screenOrder_; }
    const std::map<std::string, std::filesystem::path>& slotURLs() const;
    const std::optional<std::filesystem::path>& inspectorCurrentURL() const;
    const std::map<std::string, std::filesystem::path>& assetThumbURLs() const;
    bool showLibraryBrowser() const;
    MediaLibraryBrowser* libraryBrowser() const;

    void selectScreen(const std::string& screenKey);
    void selectSlot(const std::optional<std::string>& slotKey);
    void clickRow(const std::string& rowId);
    void setInspectorLanguage(themebuilder::LanguageChoice language);
    void openLibraryBrowser();

    ScreenTabStrip& tabs() const { return *tabs_; }
    BuilderCanvas& canvas() const { return *canvas_; }
    InspectorColumn& inspector() const { return *inspector_; }

Q_SIGNALS:
    void selectionChanged();
    void inspectorArtworkChanged();
    // slotURLs were loaded anew.
    void canvasArtworkChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildTopBar();
    void takeRequest();
    void reorder(const std::string& dragged, const std::string& target);
    void showOrder(std::vector<std::string> order);
    // After any change of the selection: every column and the loads.
    void selectionUpdated(bool screenChanged);
    void draftUpdated();
    void showCanvasArtwork();

    ThemeBuilderViewModel* model_;
    Services services_;
    themebuilder::BuilderSelection selection_;
    std::vector<std::string> screenOrder_;
    bool shownOnce_ = false;

    BuilderArtworkLoads* loads_ = nullptr;
    ScreenTabStrip* tabs_ = nullptr;
    QPushButton* libraryButton_ = nullptr;
    ElementList* elements_ = nullptr;
    BuilderCanvas* canvas_ = nullptr;
    InspectorColumn* inspector_ = nullptr;
    QPointer<MediaLibraryBrowser> libraryBrowser_;
};

}  // namespace mevo
