#pragma once

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "models/KioskEvent.h"
#include "platform/AtomicFile.h"
#include "services/database/DatabaseService.h"
#include "support/FakeLinkOpener.h"
#include "support/ManualClock.h"
#include "support/SqliteTool.h"
#include "support/TempHome.h"
#include "ui/analytics/AnalyticsSources.h"
#include "ui/analytics/AnalyticsView.h"
#include "ui/analytics/StatTile.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/DesktopActions.h"
#include "ui/support/ScriptedDialogPresenter.h"
#include "ui/support/TestApplication.h"

namespace mevo::testing {

// The analytics pane over a real kiosk.db under a temp home, a clock the test sets (now, so
// rows the writers stamp are today), scripted panels and a recorded clipboard opener.
class AnalyticsFixture : public ::testing::Test {
protected:
    TestApplication app;
    TempHome home;
    std::shared_ptr<DatabaseService> database = std::make_shared<DatabaseService>(home.paths());
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(std::chrono::system_clock::now());
    ScriptedDialogPresenter dialogs;
    DesktopActions desktop{std::make_shared<FakeLinkOpener>()};
    BackgroundTask tasks;

    AnalyticsSources sources(bool withDatabase = true) {
        return {.database = withDatabase ? database : nullptr,
                .tasks = &tasks,
                .clock = clock,
                .dialogs = &dialogs,
                .desktop = &desktop};
    }
    std::unique_ptr<AnalyticsView> shownView(bool withDatabase = true) {
        auto view = std::make_unique<AnalyticsView>(sources(withDatabase));
        view->resize(1000, 800);
        view->show();
        return view;
    }
    // The last of the pane's loads has shown its answer.
    static bool loaded(const AnalyticsView& view) {
        return processEventsUntil([&] { return !view.findChild<QGroupBox*>("emailInsightBox")->isHidden(); });
    }

    void event(const std::string& type, std::optional<std::string> code = std::nullopt,
               std::optional<double> value = std::nullopt, std::optional<std::string> detail = std::nullopt,
               std::optional<std::string> session = std::nullopt) {
        KioskEvent kioskEvent;
        kioskEvent.eventType = type;
        kioskEvent.kioskId = "K1";
        kioskEvent.code = std::move(code);
        kioskEvent.value = value;
        kioskEvent.detail = std::move(detail);
        kioskEvent.sessionId = std::move(session);
        database->recordEvent(kioskEvent);
    }
    void order(const std::string& id, const std::string& code, double total, const std::string& kiosk = "K1") {
        OrderInfo info;
        info.total = total;
        info.subtotal = total;
        database->recordOrder(id, code, kiosk, "local", 1, info);
    }
    void localJob(const std::string& id, const std::string& package = "pkg", const std::string& plu = "PLU-1") {
        database->recordLocalJob(id, "CODE", std::string("K1"), package, plu, "/t", "/i.jpg");
    }
    // Moves rows to another moment, as if written then: "UPDATE <table> SET <column> = ...".
    void restamp(const std::string& table, const std::string& column, const std::string& stamp,
                 const std::string& where = "1") {
        sqliteQuery(database->filePath(),
                    "UPDATE " + table + " SET " + column + " = '" + stamp + "' WHERE " + where + ";");
    }

    // Value texts of the tiles under `parent`, in layout order.
    static QStringList tileValues(const QWidget& parent) {
        QStringList values;
        for (const auto* tile : parent.findChildren<StatTile*>()) values << tile->value();
        return values;
    }
    // What a folder holds, sorted, to show a failed write left no temp file.
    static std::vector<std::filesystem::path> entries(const std::filesystem::path& folder) {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        return found;
    }
    // Two targets in `folder` a write fails on: one before its temp file exists, one after the
    // whole text went into it (the temp file cannot be renamed onto a folder).
    struct FailingTarget {
        const char* what;
        std::filesystem::path path;
    };
    static std::vector<FailingTarget> failingTargets(const std::filesystem::path& folder, const std::string& name) {
        const auto notAFolder = folder / "plain-file";
        EXPECT_TRUE(writeFileAtomically(notAFolder, "x") == std::nullopt);
        const auto aFolder = folder / name;
        std::filesystem::create_directories(aFolder);
        return {{"a file where its folder should be", notAFolder / name}, {"a folder where the file should be", aFolder}};
    }
    static QStringList tileLabels(const QWidget& parent) {
        QStringList labels;
        for (const auto* tile : parent.findChildren<StatTile*>()) labels << tile->label();
        return labels;
    }
};

}  // namespace mevo::testing
