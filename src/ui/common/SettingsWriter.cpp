/*
 * Runs settings writes one at a time, in the order they were queued. Each public save wraps its
 * argument in a Write that answers an error text or none, and enqueue() starts a job unless one is
 * already queued or draining. drain() then empties the queue and posts each outcome to the UI
 * thread. The `draining` flag marks the one thread allowed to write; flush() takes it over to
 * finish on the calling thread.
 */
#include "ui/common/SettingsWriter.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "platform/Log.h"
#include "ui/common/BackgroundTask.h"

namespace mevo {

// Shared with the job that drains it, so the job never touches a writer that has gone.
struct SettingsWriter::Queue {
    std::shared_ptr<AppSettings> settings;
    std::mutex mutex;
    std::condition_variable idle;
    std::deque<Write> writes;  // guarded by mutex
    bool draining = false;     // someone is writing `writes` in turn; guarded by mutex
    bool scheduled = false;    // a job is queued on the pool; guarded by mutex
};

SettingsWriter::SettingsWriter(std::shared_ptr<AppSettings> settings, BackgroundTask& tasks, QObject* parent)
    : QObject(parent), queue_(std::make_shared<Queue>()), tasks_(tasks) {
    setObjectName("SettingsWriter");
    queue_->settings = std::move(settings);
}

SettingsWriter::~SettingsWriter() { flush(); }

void SettingsWriter::save(QObject* view, const QString& what, AppSettings::Batch batch, Saved saved, Failed failed) {
    saveAndNotify(view, what, std::move(batch), {}, std::move(saved), std::move(failed));
}

void SettingsWriter::saveAndNotify(QObject* view, const QString& what, AppSettings::Batch batch, Saved notice,
                                   Saved saved, Failed failed) {
    enqueue(Write{what, [batch = std::move(batch)](AppSettings& settings) { return settings.write(batch); }, true,
                  view, std::move(saved), std::move(failed), std::move(notice)});
}

void SettingsWriter::save(QObject* view, const QString& what, Setter setter, Saved saved, Failed failed) {
    enqueue(Write{what, std::move(setter), true, view, std::move(saved), std::move(failed), {}});
}

void SettingsWriter::saveReporting(QObject* view, const QString& what, ReportingSetter setter, Saved saved,
                                   Failed failed) {
    // Turns a plain false into an error text for the view: with "the kiosk lock" it reads "Could
    // not save the kiosk lock." The Write is queued with logging off, as the setter has logged the
    // cause.
    auto apply = [setter = std::move(setter), what](AppSettings& settings) -> std::optional<std::string> {
        if (setter(settings)) return std::nullopt;
        return "Could not save " + what.toStdString() + ".";
    };
    enqueue(Write{what, std::move(apply), false, view, std::move(saved), std::move(failed), {}});
}

void SettingsWriter::enqueue(Write write) {
    {
        std::lock_guard lock(queue_->mutex);
        queue_->writes.push_back(std::move(write));
        // A drainer loops until the queue is empty, so it takes this one in turn.
        if (queue_->draining || queue_->scheduled) return;
        queue_->scheduled = true;
    }
    tasks_.start([queue = queue_] {
        {
            std::lock_guard lock(queue->mutex);
            queue->scheduled = false;
            // flush() may have begun draining before this job got its turn; that drainer takes
            // every queued write, so the job can leave.
            if (queue->draining) return;
            queue->draining = true;
        }
        drain(*queue, true);
    });
}

void SettingsWriter::drain(Queue& queue, bool deliver) {
    for (;;) {
        Write write;
        {
            std::lock_guard lock(queue.mutex);
            // Finding the queue empty and giving up `draining` happen under one lock. Otherwise a
            // write added in between would see a drainer at work, start no job and be left lying.
            if (queue.writes.empty()) {
                queue.draining = false;
                queue.idle.notify_all();
                return;
            }
            write = std::move(queue.writes.front());
            queue.writes.pop_front();
        }
        std::optional<std::string> failure;
        try {
            // Runs without the mutex, so a slow write does not hold up a view that is queuing the
            // next one.
            failure = write.apply(*queue.settings);
        } catch (const std::exception& error) {
            failure = error.what();
        }
        if (failure && write.logFailure) logError("SETTINGS could not save " + write.what.toStdString(), *failure);
        // During a flush the outcome is not reported to views, though a failure has been logged
        // above.
        if (!deliver) continue;
        // Queued to the UI thread (the application object outlives every view); the view is
        // looked at only there.
        auto completion = [write = std::move(write), failure] {
            if (!failure && write.notice) write.notice();
            if (!write.view) return;
            if (!failure) {
                if (write.saved) write.saved();
            } else if (write.failed) {
                write.failed(QString::fromStdString(*failure));
            }
        };
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(completion), Qt::QueuedConnection);
    }
}

void SettingsWriter::flush() {
    {
        std::unique_lock lock(queue_->mutex);
        // Waits for the write in progress and all queued behind it, then takes the flag under the
        // same lock. Calling this from within a setter would wait forever, as that setter's own
        // drainer holds the flag.
        queue_->idle.wait(lock, [this] { return !queue_->draining; });
        queue_->draining = true;
    }
    drain(*queue_, false);
}

}  // namespace mevo
