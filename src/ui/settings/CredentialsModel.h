#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "services/credentials/CredentialSchedule.h"
#include "services/credentials/CredentialSet.h"

namespace mevo {

class AppSettings;
class BackgroundTask;
class CredentialManager;
class MainLoop;
class SettingsWriter;
struct PaneContext;

// What the credential tabs are built with; every pointer outlives the tabs.
struct CredentialTabServices {
    MainLoop* mainLoop = nullptr;
    // Weak: the manager belongs to the core, which may stop before a view goes.
    std::weak_ptr<CredentialManager> manager;
    BackgroundTask* tasks = nullptr;
    SettingsWriter* writer = nullptr;
    std::shared_ptr<AppSettings> settings;
    std::shared_ptr<const Clock> clock;

    static CredentialTabServices from(const PaneContext& context);
};

// The manager's published lists as the UI thread last heard them.
struct CredentialsSnapshot {
    std::vector<CredentialSet> sets;
    std::vector<CredentialSchedule> schedules;
    std::string selectedPipeline;
};

// The credential manager seen from the UI thread. The manager lives on the main loop: the
// model observes it there and posts a snapshot back at each change (also changes made
// elsewhere: a rescan, a file import), and posts every edit there. Edits report nothing
// back but the next snapshot.
class CredentialsModel : public QObject {
    Q_OBJECT

public:
    CredentialsModel(MainLoop* mainLoop, std::weak_ptr<CredentialManager> manager, QObject* parent = nullptr);
    // Drops the subscription on the main loop.
    ~CredentialsModel() override;

    const CredentialsSnapshot& snapshot() const { return snapshot_; }

    void saveSet(CredentialSet set);
    void deleteSet(const std::string& name);
    void setPipeline(const std::string& pipelineId, const std::string& setName);
    void addSchedule(CredentialSchedule schedule);
    void deleteSchedule(const std::string& scheduleId);
    // `done(scanned)` runs on the UI thread, while this model exists, once the scan has
    // finished (true) or when there is no credential manager to scan (false).
    void scan(bool force, std::function<void(bool scanned)> done);
    void start();

Q_SIGNALS:
    void changed();

private:
    struct Bridge;
    void post(std::function<void(CredentialManager&)> work);
    void deliver(CredentialsSnapshot snapshot);

    MainLoop* mainLoop_;
    std::weak_ptr<CredentialManager> manager_;
    std::shared_ptr<Bridge> bridge_;
    CredentialsSnapshot snapshot_;
};

}  // namespace mevo
