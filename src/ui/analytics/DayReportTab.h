#pragma once

#include <QString>
#include <QWidget>

#include "ui/analytics/AnalyticsSources.h"
#include "ui/common/BackgroundTask.h"

class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace mevo {

// A plain-text report of a chosen day that staff copy or save. Generated when shown and when
// the day changes, all its figures read in one hold of the database.
class DayReportTab : public QWidget {
    Q_OBJECT

public:
    explicit DayReportTab(AnalyticsSources sources, QWidget* parent = nullptr);

    void generate();
    void copyDayReport();
    void saveDayReport();
    const QString& reportText() const { return reportText_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setSaved(const QString& word);

    AnalyticsSources sources_;
    TaskGeneration generations_;
    QString reportText_;
    QDateEdit* date_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* export_ = nullptr;
    QLabel* saved_ = nullptr;
    QPlainTextEdit* view_ = nullptr;
};

}  // namespace mevo
