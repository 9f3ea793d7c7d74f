#pragma once

#include <QGroupBox>
#include <QString>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "models/DashboardFigures.h"
#include "models/RemotePrintJobSummary.h"
#include "models/RemotePrintStatus.h"
#include "platform/Clock.h"
#include "state/AppStateRecords.h"

// The contents of the dashboard's boxes, each built whole from the figures it shows. A box
// is rebuilt when its figures change; outside text in them is plain text.
namespace mevo::dashboard_boxes {

// Replaces what `box` shows with `content`.
void setContent(QGroupBox& box, std::unique_ptr<QWidget> content);

// A secondary-coloured line in a frame of the full width, at least `minHeight` high.
std::unique_ptr<QWidget> emptyText(const QString& text, int minHeight);

std::unique_ptr<QWidget> kioskLines(const std::vector<std::pair<std::string, std::int64_t>>& counts);
std::unique_ptr<QWidget> figureLines(const std::vector<dashboard::FigureLine>& lines);
std::unique_ptr<QWidget> packageTable(const std::vector<dashboard::PackageLine>& lines);
std::unique_ptr<QWidget> requestLines(const std::vector<RequestLogEntry>& newestFirst);

struct RemotePrintFigures {
    RemotePrintStatus status;
    std::int64_t jobsProcessed = 0;
    std::optional<Clock::TimePoint> lastPoll;
    std::optional<std::string> lastError;
    std::optional<RemotePrintJobSummary> lastJob;
};
std::unique_ptr<QWidget> remotePrints(const RemotePrintFigures& figures);

}  // namespace mevo::dashboard_boxes
