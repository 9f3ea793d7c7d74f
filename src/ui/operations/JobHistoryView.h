#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "ui/common/BackgroundTask.h"

class QButtonGroup;
class QLineEdit;
class QStackedWidget;
class QTableView;
class QToolButton;

namespace mevo {

class DatabaseService;
struct PaneContext;
class JobHistoryModel;

// The print jobs the database recorded, local and remote, newest first, 200 at most: by
// source, or found by photo code, order id or job id. Reads only.
class JobHistoryView : public QWidget {
    Q_OBJECT

public:
    static constexpr std::int64_t kJobLimit = 200;

    explicit JobHistoryView(const PaneContext& context, QWidget* parent = nullptr);
    // `database` is null when kiosk.db could not be opened: then nothing ever loads.
    JobHistoryView(std::shared_ptr<DatabaseService> database, BackgroundTask& tasks, QWidget* parent = nullptr);
    ~JobHistoryView() override;

    bool isLoading() const { return loading_; }
    const JobHistoryModel& model() const { return *model_; }

    // Every trigger comes here: a search when the field holds text (as typed), else the
    // newest jobs of the chosen source.
    void reload();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildSearchBar();
    void setSource(std::optional<std::string> source);
    void clearSearch();
    void showContentOrEmpty();

    std::shared_ptr<DatabaseService> database_;
    BackgroundTask& tasks_;
    TaskGeneration generation_;
    std::optional<std::string> sourceFilter_;
    bool loading_ = false;

    JobHistoryModel* model_ = nullptr;
    QButtonGroup* sources_ = nullptr;
    QLineEdit* searchField_ = nullptr;
    QToolButton* clearButton_ = nullptr;
    QStackedWidget* content_ = nullptr;
    QTableView* table_ = nullptr;
    QWidget* emptyState_ = nullptr;
};

}  // namespace mevo
