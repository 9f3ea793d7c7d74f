#pragma once

#include <QPointer>
#include <QWidget>

#include "ui/common/BackgroundTask.h"
#include "ui/pane/PaneContext.h"

class QLabel;
class QPushButton;

namespace mevo {

class DiagnosticsView;

// "Diagnostics": presents the service diagnostics, shows the log folder and opens it in the
// file manager, and shows the database file's size, read off the UI thread each time the
// section is shown (and when asked, after a delete).
class DiagnosticsSection : public QWidget {
    Q_OBJECT

public:
    explicit DiagnosticsSection(PaneContext context, QWidget* parent = nullptr);

    // The sheet while it is presented; null otherwise.
    DiagnosticsView* diagnostics() const;
    void runDiagnostics();
    void openLogDirectory();
    void refreshDatabaseSize();

protected:
    void showEvent(QShowEvent* event) override;

private:
    PaneContext context_;
    TaskGeneration sizes_;
    QString logFolder_;
    QPointer<DiagnosticsView> diagnostics_;
    QPushButton* logButton_ = nullptr;
    QLabel* size_ = nullptr;
    QLabel* openError_ = nullptr;
};

}  // namespace mevo
