#pragma once

#include <QScrollArea>
#include <string>
#include <vector>

#include "ui/settings/SettingsPaneApi.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace mevo {

// The mail-domain quick keys of the kiosks' e-mail keyboard: dynamic or static order, the
// region's preset list, columns per page, the static order staff drag into place and two
// venue domains. Reloads from the settings each time it is shown (unsaved edits go) and
// stores its keys with a Save of its own, in one write; the window's Save leaves them alone.
class EmailKeyboardPane : public QScrollArea, public SettingsPaneEvents {
    Q_OBJECT

public:
    static constexpr int kSavedShownMs = 2000;

    explicit EmailKeyboardPane(const SettingsPaneContext& context, QWidget* parent = nullptr);

    void paneShown() override;
    // The "Save" button.
    void save();
    // How long "Saved" stays (tests shorten it).
    void setSavedShownFor(int milliseconds) { savedShownMs_ = milliseconds; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildOrdering(QWidget* parent);
    void buildRegion(QWidget* parent);
    void buildLayout(QWidget* parent);
    void buildOrder(QWidget* parent);
    void buildCustomDomains(QWidget* parent);
    QWidget* buildSaveRow(QWidget* parent);
    void load();
    void regionPicked(int index);
    void orderMoved();
    void moveCurrentDomain(int step);
    void showMode();
    void showRegion();
    void showOrder();
    void showPageSize();

    SettingsPaneContext context_;
    int savedShownMs_ = kSavedShownMs;
    QComboBox* region_ = nullptr;
    QGroupBox* layoutBox_ = nullptr;
    QGroupBox* orderBox_ = nullptr;
    QLabel* layoutCaption_ = nullptr;
    QLabel* orderFooter_ = nullptr;
    QListWidget* order_ = nullptr;
    QWidget* saved_ = nullptr;
    QLabel* saveError_ = nullptr;
};

// The venue domains as stored: each trimmed of spaces and tabs at both ends, empty ones left
// out, Domain 1 first.
std::vector<std::string> customDomainsToStore(const std::string& first, const std::string& second);

}  // namespace mevo
