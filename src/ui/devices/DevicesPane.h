#pragma once

#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/ServiceSet.h"
#include "state/AppSettings.h"

class QCheckBox;
class QLabel;
class QListView;
class QScrollArea;
class QStackedWidget;

namespace mevo {

class AppStateModel;
class BackgroundTask;
class DeviceHeader;
class DeviceListModel;
class OverrideRowWidget;
class SettingsWriter;
struct PaneContext;

// Every kiosk the server knows, with per-kiosk overrides over the fleet settings and the
// pushes of a kiosk's resolved settings. Each edit is stored at once, through the settings
// writer, as a change of that kiosk's entry only, so what other writers store meanwhile
// (the kiosk monitor's display names) survives; the pane's copy is then read again.
class DevicesPane : public QWidget {
    Q_OBJECT

public:
    explicit DevicesPane(const PaneContext& context, QWidget* parent = nullptr);

    // The store operations the rows use; the copy changes at once, the store in turn.
    bool hasOverride(const std::string& kioskId, const std::string& key) const;
    std::string overrideValue(const std::string& kioskId, const std::string& key) const;
    void setOverride(const std::string& kioskId, const std::string& key, const std::string& value);
    void removeOverride(const std::string& kioskId, const std::string& key);

    // Pushes resolve the kiosk's settings once every earlier write is stored.
    void pushToKiosk(const std::string& kioskId);
    void clearOverrides(const std::string& kioskId);
    void setLocked(bool locked);

    void select(const std::string& kioskId);
    const std::map<std::string, KioskSettings>& overrides() const { return overrides_; }

private:
    QWidget* buildListColumn();
    void buildDetail(const std::string& kioskId);
    void changeEntry(const std::string& kioskId, std::function<void(KioskSettings&)> change,
                     std::function<void()> thenPush);
    void writeDone(const std::optional<QString>& error);
    // Sends the kiosk its resolved settings as now stored.
    void send(const std::string& kioskId);
    void showError(const QString& error);
    void refreshList();
    void refreshHeader();
    void refreshRows();

    std::shared_ptr<AppSettings> settings_;
    AppStateModel* model_;
    SettingsWriter* writer_;
    BackgroundTask* tasks_;
    ServiceSet services_;

    std::map<std::string, KioskSettings> overrides_;
    std::optional<std::string> selected_;
    int pendingWrites_ = 0;

    QCheckBox* autoSync_ = nullptr;
    QCheckBox* lock_ = nullptr;
    QLabel* error_ = nullptr;
    QStackedWidget* listStack_ = nullptr;
    QListView* list_ = nullptr;
    DeviceListModel* listModel_ = nullptr;
    QStackedWidget* detailStack_ = nullptr;
    QScrollArea* detailScroll_ = nullptr;
    DeviceHeader* header_ = nullptr;
    QWidget* banner_ = nullptr;
    std::vector<OverrideRowWidget*> rows_;
};

}  // namespace mevo
