#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace mevo {

class AdvancedRow;
class AppSettings;
class KioskLockdownController;
class SettingsWriter;

// "Display & Startup": the section the main window opens on, the display it moves to, the
// start-up lock switch, and locking this computer now. Each picker and the switch store
// their setting at once; a refused write puts the control back and shows why. The display
// list and the lock state are read again each time the section is shown.
class DisplayStartupSection : public QWidget {
    Q_OBJECT

public:
    // The displays' names as the positioner and the lockdown compare them, in the system's order.
    using DisplayNames = std::function<QStringList()>;

    DisplayStartupSection(std::shared_ptr<AppSettings> settings, SettingsWriter* writer,
                          KioskLockdownController* lockdown, DisplayNames displayNames, QWidget* parent = nullptr);

    // Reads the displays and the lock state again.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildPickers();
    void buildLockRows();
    void pickSection(int index);
    void pickScreen(int index);
    void switchStartupLock(bool on);
    void lockNow();
    void unlock();
    void showLockState();
    // Selects the entry whose data is `value`, or none when no entry has it; emits nothing.
    static void selectValue(QComboBox* combo, const QString& value);

    std::shared_ptr<AppSettings> settings_;
    SettingsWriter* writer_ = nullptr;
    QPointer<KioskLockdownController> lockdown_;
    DisplayNames displayNames_;
    // What is stored (or being stored): a value no entry has stays until staff pick.
    QString section_;
    QString screen_;

    QComboBox* sectionPicker_ = nullptr;
    QComboBox* screenPicker_ = nullptr;
    QLabel* connected_ = nullptr;
    QCheckBox* startupLock_ = nullptr;
    AdvancedRow* lockRow_ = nullptr;
    QPushButton* lockButton_ = nullptr;
    QLabel* error_ = nullptr;
};

}  // namespace mevo
