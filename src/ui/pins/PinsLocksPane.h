#pragma once

#include <QScrollArea>
#include <memory>

#include "server/ServiceSet.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace mevo {

class AppSettings;
class AppStateModel;
class BackgroundTask;
class SettingsWriter;
struct PaneContext;

// The staff PINs and the browse wall switch every kiosk follows: four keys of the fleet
// settings, saved in one write and pushed to the online kiosks with "applySettings". PIN
// fields never show a stored PIN in the clear and no PIN reaches a log line.
class PinsLocksPane : public QScrollArea {
    Q_OBJECT

public:
    explicit PinsLocksPane(const PaneContext& context, QWidget* parent = nullptr);

    // Stores this pane's keys; the "Saved" label shows once stored, the error text otherwise.
    void save();
    // Saves, then sends the whole fleet to each online kiosk.
    void push();

private:
    void buildForm();
    void showBrowse();
    void showReprint();
    void store(bool thenPush);
    void showSaved();
    void sendFleet();

    std::shared_ptr<AppSettings> settings_;
    AppStateModel* model_;
    SettingsWriter* writer_;
    BackgroundTask* tasks_;
    ServiceSet services_;

    QLineEdit* supportPin_ = nullptr;
    QCheckBox* allowBrowse_ = nullptr;
    QWidget* browseRow_ = nullptr;
    QLineEdit* browsePin_ = nullptr;
    QLabel* browseOff_ = nullptr;
    QCheckBox* reprintEnabled_ = nullptr;
    QWidget* reprintRow_ = nullptr;
    QLineEdit* reprintPin_ = nullptr;
    QLabel* reprintOff_ = nullptr;
    QLabel* pushResult_ = nullptr;
    QLabel* error_ = nullptr;
    QWidget* saved_ = nullptr;
    QPushButton* saveButton_ = nullptr;
};

}  // namespace mevo
