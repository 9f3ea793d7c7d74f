#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "models/RemotePrintStationLine.h"
#include "ui/common/BackgroundTask.h"

class QLabel;
class QVBoxLayout;

namespace mevo {

class AppSettings;
class AppStateModel;

// What the remote print service is doing: whether it is on, its state, orders processed, its
// last poll and error; which code it polls with (masked), and the last order it handled.
// Values drawn in a colour carry it as the property "tone" ("green", "red", "secondary").
class RemotePrintStatusHeader : public QWidget {
    Q_OBJECT

public:
    RemotePrintStatusHeader(AppStateModel* model, std::shared_ptr<const AppSettings> settings, BackgroundTask& tasks,
                            QWidget* parent = nullptr);

    // Draws the state and the settings as they are now and reads the code again (off the UI
    // thread: a first read may reach the secret service).
    void refresh();
    bool isReadingCode() const { return readingCode_; }

private:
    void drawStatusLine();
    void drawStationLine(const std::optional<RemotePrintStationLine>& line);
    void drawLastJob();

    AppStateModel* model_;
    std::shared_ptr<const AppSettings> settings_;
    BackgroundTask& tasks_;
    TaskGeneration codeReads_;
    bool readingCode_ = false;

    QWidget* statusLine_ = nullptr;
    QWidget* stationLine_ = nullptr;
    QWidget* lastJobDivider_ = nullptr;
    QWidget* lastJob_ = nullptr;
};

}  // namespace mevo
