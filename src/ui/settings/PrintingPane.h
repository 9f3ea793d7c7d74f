#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "server/ServiceSet.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/ControllerActions.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace mevo {

class Announcer;
class DialogPresenter;
class ElidedLabel;
class PrinterPicker;
class SettingsWriter;
class StationCodeBlock;
class ToneLine;
class UiNotifications;
struct PaneContext;

// "Printing": polling of the online pickup service with its location or station code, the
// remote jobs' folder, the receipt printer, order sheets and customer details. Holds its own
// copy of every value and writes them only on its Save, in one write (the station code,
// which goes to the secret store, first). The printer and package lists load off the UI
// thread each time the pane is built.
class PrintingPane : public QWidget {
    Q_OBJECT

public:
    explicit PrintingPane(const PaneContext& context, QWidget* parent = nullptr);
    PrintingPane(const PaneContext& context, std::shared_ptr<Announcer> announcer, QWidget* parent = nullptr);

    void save();
    void checkCode();
    void refreshPrinters();
    // The code state has been read (it comes from the secret store, off the UI thread).
    bool isLoaded() const { return codeLoaded_; }

private:
    void build();
    QWidget* buildRemoteSection(QWidget* parent);
    QWidget* buildReceiptSection(QWidget* parent);
    QWidget* buildOrderSheetSection(QWidget* parent);
    QWidget* buildCustomerSection(QWidget* parent);
    QWidget* buildBottomBar();
    void fill();
    void loadPackages();
    // Reads the saved code's state; `then` runs once it is shown.
    void reloadCode(std::function<void()> then = {});

    void writeBatch(bool codeChanged);
    void saved(bool codeChanged);
    void refuse(const QString& text);
    void chooseFulfillmentFolder();

    void showVisibility();
    void showFulfillment();
    void showPackages();

    ServiceSet services_;
    BackgroundTask* tasks_ = nullptr;
    SettingsWriter* writer_ = nullptr;
    DialogPresenter* dialogs_ = nullptr;
    UiNotifications* notifications_ = nullptr;
    ControllerActions actions_;
    std::shared_ptr<Announcer> announcer_;

    bool codeLoaded_ = false;
    std::uint64_t latestCheck_ = 0;
    TaskGeneration printerLoads_;
    std::string fulfillmentPath_;
    std::string orderSheetOutput_;
    std::string orderSheetPlu_;
    std::vector<std::pair<std::string, std::string>> packages_;  // PLU code, display name

    QCheckBox* pollingToggle_ = nullptr;
    QWidget* pollingRows_ = nullptr;
    QLineEdit* pollInterval_ = nullptr;
    StationCodeBlock* codeBlock_ = nullptr;
    ElidedLabel* fulfillmentLabel_ = nullptr;
    QPushButton* fulfillmentClear_ = nullptr;
    QCheckBox* receiptToggle_ = nullptr;
    PrinterPicker* receiptPicker_ = nullptr;
    QCheckBox* sheetToggle_ = nullptr;
    QWidget* sheetRows_ = nullptr;
    QRadioButton* mediaOutput_ = nullptr;
    QRadioButton* cupsOutput_ = nullptr;
    QWidget* mediaRows_ = nullptr;
    QComboBox* mediaPicker_ = nullptr;
    ToneLine* mediaWarning_ = nullptr;
    PrinterPicker* sheetPicker_ = nullptr;
    QCheckBox* autoPrintToggle_ = nullptr;
    QWidget* holdRows_ = nullptr;
    QLineEdit* holdSeconds_ = nullptr;
    QCheckBox* detailsCustomerToggle_ = nullptr;
    QCheckBox* sheetCustomerToggle_ = nullptr;
    QLabel* saveError_ = nullptr;
    QWidget* savedLabel_ = nullptr;
    QPushButton* saveButton_ = nullptr;
};

}  // namespace mevo
