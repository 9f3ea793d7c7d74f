#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "models/AnalyticsRecords.h"
#include "models/AnalyticsTallies.h"
#include "ui/analytics/AnalyticsSources.h"
#include "ui/common/BackgroundTask.h"

class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace mevo {

class FigureTable;

// Today's most searched codes, and everything one code has done on any day, looked up by the
// code exactly as typed.
class CodeActivityTab : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTopCodesShown = 20;

    explicit CodeActivityTab(AnalyticsSources sources, QWidget* parent = nullptr);

    void setTopCodes(const std::vector<CodeSearchCount>& codes);
    // Looks up the field's text unless it is empty or there is no database; the latest
    // look-up's answer stays.
    void lookUpCode();
    const std::optional<CodeActivity>& codeActivity() const { return codeActivity_; }

private:
    void showActivity(const CodeActivity& activity);

    AnalyticsSources sources_;
    TaskGeneration lookups_;
    std::optional<CodeActivity> codeActivity_;
    QLineEdit* field_ = nullptr;
    QPushButton* go_ = nullptr;
    QGroupBox* card_ = nullptr;
    QGridLayout* tiles_ = nullptr;
    QStackedWidget* codes_ = nullptr;
    QWidget* noCodes_ = nullptr;
    FigureTable* table_ = nullptr;
};

}  // namespace mevo
