#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace mevo {

class BackgroundTask;
class CatalogService;
class DialogPresenter;
class ThemeBuilderViewModel;
class ThemeListModel;
class ThemeService;
struct PaneContext;

// Where staff manage the theme library as a whole: create (blank or from a preset),
// duplicate, delete, import and export themes, rename one, make it active or the default,
// and give it date windows. Owns its own model, made when the pane is built and dropped with
// it, unsaved display name included.
class ThemesSchedulesPane : public QWidget {
    Q_OBJECT

public:
    explicit ThemesSchedulesPane(const PaneContext& context, QWidget* parent = nullptr);
    ThemesSchedulesPane(std::shared_ptr<ThemeService> themes, std::shared_ptr<CatalogService> catalog,
                        BackgroundTask& tasks, DialogPresenter& dialogs, QWidget* parent = nullptr);
    ~ThemesSchedulesPane() override;

    ThemeBuilderViewModel& model() { return *model_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildList();
    QWidget* buildToolbar(QWidget* parent);
    QWidget* buildDetail();
    QWidget* identityCard();
    QWidget* activeCard();
    QWidget* defaultCard();
    QWidget* scheduleCard();

    // The list's selection setter: nothing for the selected theme, a question while the
    // display name has unsaved edits, else the model selects.
    void pick(const std::string& name);
    void confirmDelete();
    void importBundlePanel();
    void importArtworkPanel();
    void exportBundlePanel();

    void showEntries();
    void showSelection();
    void showNameState();
    void showMarks();

    DialogPresenter& dialogs_;
    ThemeBuilderViewModel* model_ = nullptr;
    ThemeListModel* listModel_ = nullptr;
    bool syncingSelection_ = false;

    QListView* list_ = nullptr;
    QWidget* emptyList_ = nullptr;
    QToolButton* duplicateButton_ = nullptr;
    QToolButton* deleteButton_ = nullptr;
    QToolButton* exportButton_ = nullptr;
    QProgressBar* busy_ = nullptr;
    QStackedWidget* detail_ = nullptr;
    QLineEdit* displayName_ = nullptr;
    QPushButton* saveName_ = nullptr;
    QLabel* folderName_ = nullptr;
    QWidget* activeText_ = nullptr;
    QWidget* activateRow_ = nullptr;
    QWidget* defaultRow_ = nullptr;
    QWidget* makeDefaultRow_ = nullptr;
};

}  // namespace mevo
