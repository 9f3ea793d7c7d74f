#pragma once

#include <QScrollArea>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "models/Theme.h"
#include "models/themebuilder/EditorStartValues.h"
#include "models/themebuilder/ThemeBuilderSection.h"
#include "server/ServiceSet.h"

class QVBoxLayout;

namespace mevo {

class AppSettings;
class AppStateModel;
class BackgroundTask;
class DialogPresenter;
class EditorUrlCaches;
class SettingsWriter;
class ThemeBuilderViewModel;
class ThemeService;

// The form in which one theme is edited, one section at a time: a scrolling column of the
// section's blocks (Section switch in EditorSections.cpp). Hosts keep one editor while they
// show it and switch its section and theme in place; its own state (fleet fields, the typed
// bundle form, the file caches) lives as long as the editor.
//
// A section is a widget built by the section's builder from the editor. It reads the draft
// through model(), writes it with changeDraft() or the draft adaptors, and updates its
// controls in place on the model's draftChanged (rebuilding rows only when the list they
// show changes). It is rebuilt only when the section changes.
class ThemeBuilderEditor : public QScrollArea {
    Q_OBJECT

public:
    // What a host gives.
    struct Inputs {
        ThemeBuilderViewModel* model = nullptr;  // the host's; outlives the editor
        ThemeBuilderSection section = ThemeBuilderSection::colors;
        bool showPackageGraphics = true;
        // Opens the styling of one kiosk screen in the host; empty: "Style this screen" does nothing.
        std::function<void(const std::string& screenKey)> navigateToStyling;
        AppStateModel* appState = nullptr;  // may be null
        // For the carousel lookups and the fleet settings.
        std::shared_ptr<ThemeService> themes;
        std::shared_ptr<AppSettings> settings;
        BackgroundTask* tasks = nullptr;
        SettingsWriter* settingsWriter = nullptr;  // may be null where no section writes settings
        DialogPresenter* dialogs = nullptr;
        // The command centre for fleet pushes and the granted base folder for folder lists.
        ServiceSet services;
    };

    // The editor's own state; the fields the hosts fill at creation come from startState().
    struct State {
        themebuilder::FleetStartValues fleet;
        bool sendEmail = true;
        bool sendSMS = false;
        std::optional<std::string> fleetPushResult;
        std::string newPackagePlu;
        std::string newBundleName;
        std::string newBundlePlu;
        bool showCarouselImporter = false;
        bool showVideoImporter = false;
        std::vector<std::string> previewCategories;
        std::vector<std::string> previewTemplatesForCategory;
    };
    // The starting state as the settings hold it now.
    static State startState(const AppSettings& settings);

    ThemeBuilderEditor(Inputs inputs, State state, QWidget* parent = nullptr);
    ~ThemeBuilderEditor() override;

    const Inputs& inputs() const { return inputs_; }
    ThemeBuilderViewModel& model() const { return *inputs_.model; }
    ThemeBuilderSection section() const { return inputs_.section; }
    // Shows another section; the state stays.
    void setSection(ThemeBuilderSection section);

    State& state() { return state_; }
    const EditorUrlCaches& urls() const { return *urls_; }

    // The draft with `edit` applied, published through the model.
    void changeDraft(const std::function<void(Theme&)>& edit);
    // Asks the host to open a screen's styling, when it gave a way to.
    void navigateToStyling(const std::string& screenKey) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildSection();

    Inputs inputs_;
    State state_;
    EditorUrlCaches* urls_ = nullptr;
    QWidget* column_ = nullptr;
    QVBoxLayout* blocks_ = nullptr;
};

}  // namespace mevo
