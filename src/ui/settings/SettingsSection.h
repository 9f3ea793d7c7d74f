#pragma once

#include <QWidget>

#include "state/ConfigurationInitialState.h"
#include "ui/common/BackgroundTask.h"
#include "ui/pane/PaneContext.h"

namespace mevo {

class ConfigurationView;

// The "Settings" section: the section's placeholder while the stored values are read off the
// UI thread (a first secret read may wait on D-Bus), then the settings window built on them.
class SettingsSection : public QWidget {
    Q_OBJECT

public:
    explicit SettingsSection(const PaneContext& context, QWidget* parent = nullptr);

    // The window once its values are loaded; null before.
    ConfigurationView* view() const { return view_; }

Q_SIGNALS:
    void loaded();

private:
    void present(ConfigurationInitialState fields);

    PaneContext context_;
    TaskGeneration generation_;
    QWidget* placeholder_ = nullptr;
    ConfigurationView* view_ = nullptr;
};

}  // namespace mevo
