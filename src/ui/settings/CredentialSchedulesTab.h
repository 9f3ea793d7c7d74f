#pragma once

#include <QPointer>
#include <QScrollArea>
#include <memory>

#include "ui/settings/AddSeasonSheet.h"
#include "ui/settings/CredentialsModel.h"

class QLabel;
class QVBoxLayout;

namespace mevo {

struct SettingsPaneContext;

// The season schedules: which credential set applies in which window of the year. Keeps no
// copy: every redraw reads the manager's latest list.
class CredentialSchedulesTab : public QScrollArea {
    Q_OBJECT

public:
    explicit CredentialSchedulesTab(CredentialTabServices services, QWidget* parent = nullptr);

    CredentialsModel& model() { return *model_; }
    // "+ Add Season": opens the sheet on the current sets.
    void openAddSeason();
    AddSeasonSheet* sheet() const { return sheet_; }

private:
    void redraw();

    CredentialTabServices services_;
    CredentialsModel* model_ = nullptr;
    QLabel* empty_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QPointer<AddSeasonSheet> sheet_;
};

// The settings window's "Schedules" pane.
std::unique_ptr<QWidget> makeCredentialSchedulesPane(const SettingsPaneContext& context);

}  // namespace mevo
