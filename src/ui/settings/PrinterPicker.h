#pragma once

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace mevo {

// "Printer:" with "System Default" and the machine's printers, and "Refresh Printer List".
// Keeps its own value: a stored printer the list does not hold (the print system down) is
// shown as no selection and kept, never turned into "System Default".
class PrinterPicker : public QWidget {
    Q_OBJECT

public:
    PrinterPicker(const char* name, QWidget* parent = nullptr);

    void setValue(const std::string& printer);
    const std::string& value() const { return value_; }
    // None: the list could not be read ("Printer list unavailable — see the log.").
    void setPrinters(const std::optional<std::vector<std::string>>& printers);
    void setLoading(bool loading);

Q_SIGNALS:
    void refreshClicked();

private:
    void select();

    std::string value_;
    QComboBox* combo_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QProgressBar* busy_ = nullptr;
    QLabel* unavailable_ = nullptr;
};

}  // namespace mevo
