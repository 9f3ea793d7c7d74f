#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <memory>

#include "services/ordersheets/OrderSheetService.h"
#include "services/remoteprint/RemoteOrderFixture.h"
#include "support/RecordingPrintSystem.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/BackgroundTask.h"
#include "ui/operations/PaneFixture.h"
#include "ui/pane/PaneContext.h"
#include "ui/support/TestApplication.h"

namespace mevo::testing {

// Web orders end to end for the views: the pickup fake on loopback, a real kiosk.db, the real
// images and fulfilment folders under a temp home, the remote print service over them, the
// state bridge on the running main loop, and the background pool (or held jobs).
class RemotePrintsViewFixture : public RemoteOrderFixture {
protected:
    RemotePrintsViewFixture() {
        set(settings_catalogue::remotePrintEnabled.key, true);
        // The first deliveries of the bridge are the state as it is.
        processEventsUntil([] { return false; }, 50);
    }

    PaneContext context(BackgroundTask& with) {
        PaneContext out;
        out.model = &model;
        out.services.settings = settings;
        out.services.remotePrint = remotePrint;
        out.services.database = database;
        out.services.orderSheets = orderSheets;
        out.tasks = &with;
        return out;
    }
    PaneContext context() { return context(tasks); }

    // An order recorded as the service records one: one row per item, each item's image.
    void record(const RemotePrintJob& job, const std::vector<std::string>& imagePaths = {}) {
        for (std::size_t index = 0; index < job.items.size(); ++index) {
            database->recordRemoteJob(job, job.items[index], index < imagePaths.size() ? imagePaths[index] : "");
        }
    }
    static RemotePrintItem print(const std::string& printId, const std::string& code, const std::string& plu = "4x6") {
        return item(printId, code, std::nullopt, plu);
    }
    void changeState(std::function<void(AppState&)> change) {
        loop.call([&] { change(*appState); });
    }

    TestApplication app;
    std::shared_ptr<RemotePrintService> remotePrint =
        std::make_shared<RemotePrintService>(client, appState, loop, settings, shortTimeouts(), work());
    std::shared_ptr<OrderSheetService> orderSheets = std::make_shared<OrderSheetService>(
        settings, remotePrint, std::make_shared<RecordingPrintSystem>(std::vector<std::string>{"Office"}),
        OrderSheetWork{database, nullptr});
    AppStateModel model{loop, appState, systemClock()};
    BackgroundTask tasks;
};

// The texts of the labels under `parent` (its own included), in creation order.
inline QStringList labelTexts(const QWidget& parent) {
    QStringList texts;
    for (const auto* label : parent.findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) texts << label->text();
    }
    return texts;
}

// Opens `row` of an orders table as staff do from the keyboard: the row current, then Return.
inline void openRow(QTableView& table, int row) {
    table.setCurrentIndex(table.model()->index(row, 0));
    QTest::keyClick(&table, Qt::Key_Return);
}

template <typename Widget>
Widget* child(const QObject& parent, const char* name) {
    auto* found = parent.findChild<Widget*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

}  // namespace mevo::testing
