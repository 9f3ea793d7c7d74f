#pragma once

#include <QScrollArea>
#include <optional>

#include "ui/common/BackgroundTask.h"
#include "ui/settings/SettingsPaneApi.h"

class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace mevo {

class RegistrationDiscoveryModel;

// Connects the system to the venue's registration server: the lookup switch, the server's
// address (typed, or a found one used with one click), whether it answers, and how kiosks
// confirm a found guest. Fields are stored by the window's Save; only "Use" stores the
// address at once. The check always probes the stored address, not the one being typed.
class RegistrationPane : public QScrollArea, public SettingsPaneEvents {
    Q_OBJECT

public:
    explicit RegistrationPane(const SettingsPaneContext& context, QWidget* parent = nullptr);
    ~RegistrationPane() override;

    void paneShown() override;
    void paneHidden() override;
    // Probes the stored address off the UI thread; the check started last decides.
    void checkServer();

private:
    void buildLookup(QWidget* section);
    void showServers();
    void showReachability();
    void showChecked(bool online);
    void showOverrideEnabled();
    void useServer(const std::string& url);

    const SettingsPaneContext context_;
    ConfigurationModel& model_;
    RegistrationDiscoveryModel* discovery_ = nullptr;
    TaskGeneration checks_;
    bool checking_ = false;

    QWidget* servers_ = nullptr;
    QVBoxLayout* serverRows_ = nullptr;
    QLineEdit* address_ = nullptr;
    QToolButton* reachability_ = nullptr;
    QWidget* overrideRow_ = nullptr;
    QLabel* useError_ = nullptr;
};

}  // namespace mevo
