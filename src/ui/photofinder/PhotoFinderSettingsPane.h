#pragma once

#include <QScrollArea>
#include <functional>
#include <memory>

#include "state/AppSettings.h"

class QCheckBox;
class QFormLayout;
class QLabel;

namespace mevo {

class SettingsWriter;
class UiNotifications;
struct PaneContext;

// Chooses which details the photo finder shows beside each code: the guest's e-mail, the
// packages printed that day, the day's kiosk views. A flip is stored at once, outside the
// settings window's Save, and the open photo finder follows it without a scan; building
// the pane writes nothing.
class PhotoFinderSettingsPane : public QScrollArea {
    Q_OBJECT

public:
    explicit PhotoFinderSettingsPane(const PaneContext& context, QWidget* parent = nullptr);

private:
    using Change = std::function<AppSettings::Batch(bool on)>;
    QCheckBox* addSwitch(QFormLayout& form, const QString& label, const char* name, bool on, Change change);

    SettingsWriter* writer_ = nullptr;
    UiNotifications* notifications_ = nullptr;
    QLabel* error_ = nullptr;
};

}  // namespace mevo
