#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include "state/AppSettings.h"

namespace mevo {

class BackgroundTask;

// The one way a view writes settings: never on the UI thread. The view shows the new value
// at once and calls a save here; the writes run one after another, in the order they were
// made, on the background pool, so a later value never lands under an earlier one.
//
// On the UI thread afterwards, while `view` still exists: `saved()` when the value is
// stored (a "Saved" label waits for this), else `failed(error)`, where the view puts the
// stored, old value back (or keeps a Save's typed fields) and shows the error text. A failed
// write logs one ERROR line naming `what` ("the kiosk lock"), never a value. A write whose
// view has gone is still written.
class SettingsWriter : public QObject {
    Q_OBJECT

public:
    using Saved = std::function<void()>;
    using Failed = std::function<void(const QString& error)>;
    // A setter answering an error text, or none when stored. It must not log its failure
    // itself (the writer does); setters that do (the one-key setters) go in a Batch instead.
    using Setter = std::function<std::optional<std::string>(AppSettings&)>;
    // A setter answering false when it could not store, having logged why itself (secrets).
    using ReportingSetter = std::function<bool(AppSettings&)>;

    SettingsWriter(std::shared_ptr<AppSettings> settings, BackgroundTask& tasks, QObject* parent = nullptr);
    // Writes what is still queued (flush()).
    ~SettingsWriter() override;

    void save(QObject* view, const QString& what, AppSettings::Batch batch, Saved saved = {}, Failed failed = {});
    void save(QObject* view, const QString& what, Setter setter, Saved saved = {}, Failed failed = {});
    // As save(), and `notice` runs on the UI thread once the value is stored, whatever became
    // of the view: other views hear of the change even when the one that made it has closed.
    void saveAndNotify(QObject* view, const QString& what, AppSettings::Batch batch, Saved notice, Saved saved = {},
                       Failed failed = {});
    void saveReporting(QObject* view, const QString& what, ReportingSetter setter, Saved saved = {},
                       Failed failed = {});

    // At quit, once the pool is drained: every write still queued is written here, on the
    // calling thread (after a write in progress), and no completion runs. Queued writes are
    // never dropped.
    void flush();

private:
    struct Write {
        QString what;
        // The error text, or none; logs nothing.
        std::function<std::optional<std::string>(AppSettings&)> apply;
        bool logFailure = true;
        QPointer<QObject> view;
        Saved saved;
        Failed failed;
        // Runs on success even when the view has gone.
        Saved notice;
    };
    struct Queue;

    void enqueue(Write write);
    // Writes the queue in order until it is empty; the caller has set `draining`.
    static void drain(Queue& queue, bool deliver);

    std::shared_ptr<Queue> queue_;
    BackgroundTask& tasks_;
};

}  // namespace mevo
