#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>

#include "models/DiagnosticsReport.h"
#include "platform/AppPaths.h"
#include "services/housekeeping/DiagnosticsService.h"

namespace mevo {

class BookmarkService;
class MainLoop;

// The diagnostics sheet's probe runs. Each run reads the granted roots on the main loop
// (where the bookmarks live) and probes on a thread of its own (DiagnosticsService::start:
// a hung share may hold a probe for minutes, so never the UI thread or a shared pool). Only
// the newest run's report comes back, on the UI thread; a run started earlier, a run
// abandoned with drop(), or one ending after this object is gone is dropped.
class DiagnosticsRuns : public QObject {
    Q_OBJECT

public:
    // Called on the main loop at each run, so settings are read afresh.
    using OptionsSource = std::function<DiagnosticsOptions()>;
    using ReportReady = std::function<void(diagnostics::Report)>;

    DiagnosticsRuns(MainLoop& loop, std::shared_ptr<BookmarkService> bookmarks, AppPaths paths, OptionsSource options,
                    ReportReady ready, QObject* parent = nullptr);
    ~DiagnosticsRuns() override;

    void start();
    // Forgets the runs under way: their reports are dropped.
    void drop();
    // A run was started and its report has not come back yet.
    bool isRunning() const { return running_; }

Q_SIGNALS:
    // A run's report came back, kept or dropped (tests wait on it).
    void runEnded();

private:
    struct Relay;
    void deliver(std::uint64_t ticket, diagnostics::Report report);

    MainLoop& loop_;
    std::shared_ptr<BookmarkService> bookmarks_;
    AppPaths paths_;
    OptionsSource options_;
    ReportReady ready_;
    std::shared_ptr<Relay> relay_;
    std::uint64_t latest_ = 0;
    bool running_ = false;
};

}  // namespace mevo
