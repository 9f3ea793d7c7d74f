#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

#include "models/OperatingMode.h"
#include "models/SidebarLayout.h"
#include "ui/common/ViewContext.h"
#include "ui/pane/PaneContext.h"

class QSplitter;
class QVBoxLayout;

namespace mevo {

class PaneHost;
class SidebarList;

// The main window's content: the sidebar of sections beside the selected section's pane.
// It reads the mode, the feature switches and the section to open on from the settings when
// it is built; the switches again whenever a settings pane reports them changed.
class MainView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSidebarMinimumWidth = 180;
    static constexpr int kSidebarWidth = 200;
    static constexpr int kSidebarMaximumWidth = 240;
    static constexpr QSize kMinimumSize{800, 500};

    MainView(const ViewContext& context, PaneTable panes, QWidget* parent = nullptr);

    std::optional<SidebarSection> selectedSection() const { return selected_; }
    // As if staff chose it; none shows the dashboard. While a settings password is set,
    // entering "Settings" asks for it first; a cancel keeps the section shown before.
    void select(std::optional<SidebarSection> section);
    // The open settings password sheet; null when none.
    QWidget* passwordSheet() const { return passwordSheet_; }
    OperatingMode operatingMode() const { return mode_; }
    // The mode picker's change: stored off the UI thread; the selection follows at once. A
    // refused write puts the old mode back (operatingModeChanged) and shows why.
    void setOperatingMode(OperatingMode mode);
    // Reads the feature switches again; a selected row they hide gives way to the dashboard.
    void reloadFeatureFlags();

    QWidget* pane() const;
    // Where the footer under the sidebar and the two warnings above the pane go. Each slot
    // takes no space while it holds nothing.
    void placeSidebarFooter(QWidget* footer);
    void placeLocalNetworkWarning(QWidget* warning);
    void placeKioskDownWarning(QWidget* warning);

Q_SIGNALS:
    void operatingModeChanged(mevo::OperatingMode mode);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildSidebarColumn();
    QWidget* buildDetailColumn();
    static QWidget* makeSlot(const char* name, QWidget* parent);
    void placeInSlot(QWidget* slot, QWidget* content);
    void applyMode(OperatingMode mode);
    void showSidebar();
    void showSection(std::optional<SidebarSection> section);
    // Opens the settings password sheet when that lock is set; whether it did (or is open).
    bool askSettingsPassword();

    ViewContext context_;
    PaneTable panes_;
    OperatingMode mode_ = OperatingMode::setup;
    SidebarSwitches switches_;
    std::optional<SidebarSection> selected_;
    QSplitter* splitter_ = nullptr;
    SidebarList* sidebar_ = nullptr;
    QWidget* footerSlot_ = nullptr;
    QWidget* localNetworkSlot_ = nullptr;
    QWidget* kioskDownSlot_ = nullptr;
    PaneHost* host_ = nullptr;
    QPointer<QWidget> passwordSheet_;
};

}  // namespace mevo
