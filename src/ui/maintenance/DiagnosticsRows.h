#pragma once

#include <QString>
#include <QWidget>

#include "models/DiagnosticsReport.h"

class QLabel;

namespace mevo {

// "Share Folder" or "Logs" with a green check when the folder is granted, an empty circle
// when not.
class GrantIndicator : public QWidget {
    Q_OBJECT

public:
    GrantIndicator(const QString& text, bool granted, QWidget* parent = nullptr);
    bool isGranted() const { return granted_; }
    void setGranted(bool granted);

private:
    QLabel* icon_ = nullptr;
    bool granted_ = false;
};

// The report as the sheet lays it out: "Network", "Applications" and "File Access", each a
// heading over status rows (an "OK" or "Problem" icon, the label, the value in red when not
// healthy); each file row has its path below it, cut in the middle. The notice about folder
// grants opens "File Access" when `showGrantNotice`.
QWidget* diagnosticsReportBody(const diagnostics::Report& report, bool showGrantNotice, QWidget* parent);

}  // namespace mevo
