#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "state/AppStateRecords.h"

class QLabel;
class QVBoxLayout;

namespace mevo {

class AppSettings;
class AppStateModel;

// The close-up of the system's health that hangs from the footer's health row: a headline
// with the server's uptime and the restarts since launch, one row per watched service with a
// Restart button while a restartable one is down, and the count of services up. Holds no
// state: it is rebuilt from the model whenever a field it shows changes, and starts no timer.
class ServiceStatusPopover : public QWidget {
    Q_OBJECT

public:
    using Restart = std::function<void(const std::string& serviceId)>;
    static constexpr int kWidth = 320;
    static constexpr int kListMaxHeight = 350;

    ServiceStatusPopover(AppStateModel& model, std::shared_ptr<AppSettings> settings, std::shared_ptr<const Clock> clock,
                         Restart restart, QWidget* parent = nullptr);

    // The rows shown, in order: the monitors, the restartable services, and the image sync
    // last while folder sync is on; rows of other ids never, an id without a row skipped.
    static std::vector<ServiceStatus> orderedServices(const std::vector<ServiceStatus>& rows, bool folderSyncEnabled);

    // Reads the model, the folder-sync setting and the clock afresh.
    void rebuild();

private:
    QWidget* serviceRow(const ServiceStatus& row, Clock::TimePoint now);

    AppStateModel& model_;
    std::shared_ptr<AppSettings> settings_;
    std::shared_ptr<const Clock> clock_;
    Restart restart_;
    QWidget* header_ = nullptr;
    QWidget* list_ = nullptr;
    QWidget* footer_ = nullptr;
    QVBoxLayout* column_ = nullptr;
};

}  // namespace mevo
