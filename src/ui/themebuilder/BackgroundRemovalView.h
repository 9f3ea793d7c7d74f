#pragma once

#include <QWidget>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace mevo {

class BackgroundTask;
class CatalogService;
class DialogPresenter;
class PriceTiersSection;
class ThemeBuilderViewModel;
class ThemeService;
struct PaneContext;

// Where staff set up background replacement, one theme at a time: the offer itself, the
// background images kiosks offer, the priced tiers they belong to and how the replacement
// screen behaves. Owns its own model, made when the pane is built and dropped with it,
// unsaved edits included. Edits reach the theme on Save; images are written at once.
class BackgroundRemovalView : public QWidget {
    Q_OBJECT

public:
    explicit BackgroundRemovalView(const PaneContext& context, QWidget* parent = nullptr);
    BackgroundRemovalView(std::shared_ptr<ThemeService> themes, std::shared_ptr<CatalogService> catalog,
                          BackgroundTask& tasks, DialogPresenter& dialogs, QWidget* parent = nullptr);
    ~BackgroundRemovalView() override;

    ThemeBuilderViewModel& model() { return *model_; }

protected:
    void showEvent(QShowEvent* event) override;
    // Return saves, as the pane's default button; a price being typed is committed first.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildThemeRow();
    QWidget* buildForm(const std::shared_ptr<ThemeService>& themes, BackgroundTask& tasks, DialogPresenter& dialogs);
    void save();
    void showEntries();
    void showState();

    ThemeBuilderViewModel* model_ = nullptr;
    QComboBox* themePicker_ = nullptr;
    QLabel* switchNote_ = nullptr;
    QWidget* savedBadge_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QCheckBox* offerToggle_ = nullptr;
    std::vector<QWidget*> offerCards_;
    PriceTiersSection* tiers_ = nullptr;
};

// The pane of the "Background Removal" sidebar entry; without a theme store, a line saying so.
std::unique_ptr<QWidget> makeBackgroundRemovalPane(const PaneContext& context);

}  // namespace mevo
