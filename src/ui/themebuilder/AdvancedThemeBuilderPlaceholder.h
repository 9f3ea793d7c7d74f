#pragma once

#include <QString>
#include <QWidget>

namespace mevo {

class ThemeBuilderViewModel;

// Stands in the Styling section until the per-screen artwork editor exists. It honours the
// styling jump as that editor will: a screen key the model requests while it is shown is
// taken (its "openedScreen" property) and the request cleared.
class AdvancedThemeBuilderPlaceholder : public QWidget {
    Q_OBJECT

public:
    explicit AdvancedThemeBuilderPlaceholder(ThemeBuilderViewModel& model, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void takeRequest();

    ThemeBuilderViewModel& model_;
};

}  // namespace mevo
