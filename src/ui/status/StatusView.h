#pragma once

#include <QScrollArea>
#include <memory>
#include <optional>

#include "server/ServiceSet.h"
#include "ui/common/BackgroundTask.h"
#include "ui/status/StatusRows.h"

class QVBoxLayout;

namespace mevo {

class AppStateModel;
class DesktopActions;
class DialogPresenter;
struct PaneContext;

// A read-only snapshot of the running system for staff and support: version, server,
// folders, venue, today's prints, remote printing, credential sets and the receipt printer,
// with a short report for the clipboard and today's log file and folder a click away.
// Settings, secrets and credential sets are read off the UI thread each time one of the
// observed state fields changes, and the page is then drawn afresh.
class StatusView : public QScrollArea {
    Q_OBJECT

public:
    explicit StatusView(const PaneContext& context, QWidget* parent = nullptr);

    // The values last drawn; none before the first read came back.
    const std::optional<StatusSettings>& shownSettings() const { return settings_; }
    // Starts a fresh read of the settings; the page is drawn when it is back.
    void refresh();

Q_SIGNALS:
    // After each drawing of the page.
    void drawn();

private:
    void draw();
    StatusLive live() const;
    void copyReport();
    void openLog(bool folder);

    AppStateModel& model_;
    ServiceSet services_;
    BackgroundTask& tasks_;
    DesktopActions* desktop_ = nullptr;
    DialogPresenter* dialogs_ = nullptr;
    TaskGeneration generation_;
    std::optional<StatusSettings> settings_;
    QVBoxLayout* sections_ = nullptr;
};

}  // namespace mevo
