#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "models/SettingsPane.h"
#include "state/AppSettings.h"
#include "state/ConfigurationInitialState.h"
#include "ui/settings/SettingsPaneApi.h"
#include "ui/pane/PaneContext.h"

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace mevo {

class ConfigurationModel;

// The settings window: the list of its twelve panes beside the selected pane, a line and the
// bottom bar with "Save" (and "Push to all kiosks" on the kiosk-profile panes). Built on the
// fields loaded for it; edits stay in its model until Save writes them all in one settings
// write. Leaving the section drops it, unsaved edits included.
class ConfigurationView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSavedShownMs = 2000;

    ConfigurationView(const PaneContext& context, ConfigurationInitialState fields, QWidget* parent = nullptr);
    ~ConfigurationView() override;

    ConfigurationModel& model() { return *model_; }
    SettingsPane selectedPane() const { return selected_; }
    void selectPane(SettingsPane pane);
    // The pane's page, made on its first selection; null before.
    QWidget* page(SettingsPane pane) const;

    // The one entry point of the Save button and the Return key. While a features password is
    // set, a change to a feature switch asks for it first; a cancel saves nothing.
    void requestSave();
    // Stores the fleet settings alone, then sends them to the kiosks online now.
    void pushToAllKiosks();
    // How long "Saved" stays (tests shorten it).
    void setSavedShownFor(int milliseconds);
    // Where the panes look for servers on the network (tests script it); before the pane is made.
    void setServiceDiscovery(std::shared_ptr<ServiceDiscovery> network) { paneContext_.serviceDiscovery = std::move(network); }

private:
    void buildList();
    QWidget* buildBottomBar();
    void showPaneControls();
    void save();
    void writeSettings(AppSettings::Batch batch, std::vector<std::string> failures);
    // Runs `then` at once, or once the features password is given when the fields change a
    // feature switch; nothing on a dismissal.
    void afterFeaturesUnlocked(std::function<void()> then);
    void pushFleetSettings(AppSettings::Batch batch);
    void finishSave(bool stored, const std::vector<std::string>& failures);
    void showSaveFailure(const std::vector<std::string>& failures);
    void announceStoredSettings();
    void reinitializeServices(std::function<void(ServiceSet)> done);

    PaneContext context_;
    ConfigurationModel* model_ = nullptr;
    SettingsPaneContext paneContext_;
    SettingsPane selected_ = SettingsPane::appServer;
    std::map<SettingsPane, QWidget*> pages_;
    bool saving_ = false;

    QListWidget* list_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QPushButton* pushButton_ = nullptr;
    QLabel* pushResult_ = nullptr;
    QLabel* saveError_ = nullptr;
    QWidget* saved_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QTimer* savedTimer_ = nullptr;
    QPointer<QWidget> featuresSheet_;
};

}  // namespace mevo
