#pragma once

#include <QPointer>
#include <QScrollArea>
#include <functional>
#include <memory>
#include <optional>

#include "services/credentials/CredentialSet.h"
#include "ui/settings/CredentialSheet.h"
#include "ui/settings/CredentialsModel.h"

class QLabel;
class QVBoxLayout;

namespace mevo {

class BusyButton;
class ToneLine;
struct SettingsPaneContext;

// The venue's credential sets: where they come from, the Desktop grant and rescan, each
// set's three pipelines, adding, editing and removing, and the gallery key password.
class CredentialSetsTab : public QScrollArea {
    Q_OBJECT

public:
    // `multi` shows the pipelines read-only; `single` lets a click choose a set's pipeline.
    enum class SelectionMode { multi, single };
    // Asks for the Desktop folder over `parent`; answers on the UI thread whether access was
    // granted.
    using GrantAction = std::function<void(QWidget* parent, std::function<void(bool granted)>)>;

    struct Options {
        SelectionMode selectionMode = SelectionMode::multi;
        bool hasDesktopAccess = false;
        GrantAction grantDesktopAccess;  // empty: "Rescan" restarts the scanner
    };

    CredentialSetsTab(CredentialTabServices services, Options options, QWidget* parent = nullptr);

    CredentialsModel& model() { return *model_; }
    void grantAccess();
    void rescan();
    // "+ Add Credential Set" without a set, "Edit" with one.
    void openSheet(std::optional<CredentialSet> editing);
    CredentialSheet* sheet() const { return sheet_; }

private:
    QWidget* buildScanRow(QWidget* parent);
    QWidget* setSection(const CredentialSet& set, QWidget* parent);
    void redraw();
    void showScanRow();
    QString scanHint() const;

    CredentialTabServices services_;
    Options options_;
    CredentialsModel* model_ = nullptr;
    QWidget* grantRow_ = nullptr;
    QWidget* rescanRow_ = nullptr;
    BusyButton* rescan_ = nullptr;
    ToneLine* rescanLine_ = nullptr;
    QWidget* empty_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* sections_ = nullptr;
    QPointer<CredentialSheet> sheet_;
};

// The settings window's "Credentials" pane.
std::unique_ptr<QWidget> makeCredentialSetsPane(const SettingsPaneContext& context);

}  // namespace mevo
