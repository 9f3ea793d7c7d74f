#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "models/OperatingMode.h"
#include "state/AppStateRecords.h"
#include "ui/common/PasswordSheet.h"
#include "ui/common/ViewContext.h"
#include "ui/health/ServiceStatusPopover.h"

class QButtonGroup;
class QLabel;
class QHBoxLayout;

namespace mevo {

class HealthCapsule;
class PasswordLocks;
class StatusDisc;

// The strip under the sidebar: the mode picker, the health word (its click opens the
// service popover), the pipeline monitors, the server's state and the version. Choosing
// Setup while In Operation asks for the mode password when one is stored. UI thread.
class SidebarFooter : public QWidget {
    Q_OBJECT

public:
    // One watched program of the job pipeline.
    struct PipelineItem {
        std::string id;
        QString name;
        const char* icon;
        bool running = false;
    };
    struct Monitors {
        bool imageSync = false;
        bool rendex = false;
        bool spoolwick = false;
    };
    // Asks the window for the mode; the window answers through showMode().
    using ChangeMode = std::function<void(OperatingMode)>;

    SidebarFooter(const ViewContext& context, OperatingMode mode, ChangeMode changeMode, QWidget* parent = nullptr);
    ~SidebarFooter() override;

    // The items shown, in their fixed order: image sync, Rendex, Spoolwick, each while its
    // monitor is on. A missing row is not running; the image sync runs only with folder sync on.
    static std::vector<PipelineItem> pipelineItems(const Monitors& monitors, bool folderSyncEnabled,
                                                   const std::vector<ServiceStatus>& rows);

    // The picker's way to change the mode: Setup asks for the stored password first.
    void requestModeChange(OperatingMode mode);
    // The mode as the window holds it.
    void showMode(OperatingMode mode);
    // Reads the three monitor switches again and redraws the pipeline row.
    void reloadPipelineMonitors();
    // Opens the service popover, or closes it when open.
    void toggleHealthPopover();
    ServiceStatusPopover* popover() const { return popover_; }
    PasswordSheet* passwordSheet() const { return sheet_; }

    static QString versionText();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void redraw();
    void drawPipeline();

    ViewContext context_;
    OperatingMode mode_;
    ChangeMode changeMode_;
    Monitors monitors_;
    QButtonGroup* modes_ = nullptr;
    HealthCapsule* health_ = nullptr;
    QWidget* pipeline_ = nullptr;
    StatusDisc* serverDisc_ = nullptr;
    QLabel* serverState_ = nullptr;
    QWidget* connection_ = nullptr;
    QPointer<ServiceStatusPopover> popover_;
    QPointer<PasswordSheet> sheet_;
    std::unique_ptr<PasswordLocks> ownLocks_;
};

}  // namespace mevo
