#pragma once

#include <QScrollArea>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "models/CatalogRecords.h"
#include "ui/products/ProductPaneTraits.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace mevo {

class SavedLabel;
class SettingsWriter;
struct PaneContext;

// A fleet-wide list of PLU codes as one text, edited by ticking the catalog's packages (or,
// where the pane allows it, typed), and stored as it stands on Save. The text lives as long
// as the form, whatever else the pane shows meanwhile.
class PluListForm : public QScrollArea {
    Q_OBJECT

public:
    // The text is read from the settings here.
    PluListForm(const PaneContext& context, const PluListFormTraits& traits,
                std::chrono::milliseconds savedNoticeDuration, QWidget* parent = nullptr);

    const std::string& text() const { return text_; }
    void setPackages(std::vector<PackageInfo> packages);
    void save();

private:
    void rebuildToggles();
    void refresh();
    void toggle(const std::string& code, bool on);

    SettingsWriter* writer_;
    const PluListFormTraits& traits_;
    const std::chrono::milliseconds savedNoticeDuration_;
    std::string text_;
    std::vector<PackageInfo> packages_;

    QVBoxLayout* toggles_ = nullptr;
    QLabel* unmatched_ = nullptr;
    QWidget* codesRow_ = nullptr;
    QLineEdit* codes_ = nullptr;
    QLabel* noPackages_ = nullptr;
    QLabel* error_ = nullptr;
    SavedLabel* saved_ = nullptr;
};

}  // namespace mevo
