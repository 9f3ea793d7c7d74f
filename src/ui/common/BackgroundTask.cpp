/*
 * Runs jobs through an executor, by default the object's own thread pool, and queues completions
 * back to the UI thread. The templates in the header wrap their work in attempt(), so a throw
 * becomes a value they can pass on.
 */
#include "ui/common/BackgroundTask.h"

#include <QMetaObject>
#include <exception>

#include "platform/Log.h"

namespace mevo {

BackgroundTask::BackgroundTask(int maxThreads, QObject* parent) : QObject(parent) {
    setObjectName("BackgroundTask");
    pool_.setMaxThreadCount(maxThreads);
    pool_.setObjectName("mevo-ui-tasks");
    executor_ = [this](std::function<void()> job) { pool_.start(std::move(job)); };
}

BackgroundTask::BackgroundTask(Executor executor, QObject* parent) : QObject(parent), executor_(std::move(executor)) {
    setObjectName("BackgroundTask");
}

BackgroundTask::~BackgroundTask() { drain(); }

void BackgroundTask::start(std::function<void()> work) {
    if (drained_) return;
    // Guards plain start() jobs too, as an exception must not escape into a pool thread.
    executor_([work = std::move(work)] { attempt(work); });
}

std::optional<QString> BackgroundTask::attempt(const std::function<void()>& work) {
    try {
        work();
        return std::nullopt;
    } catch (const std::exception& error) {
        logError("UI background task failed", error.what());
        return QString::fromUtf8(error.what());
    } catch (...) {
        logError("UI background task failed");
    }
    // An unknown exception has no text, but the empty string still counts as a failure; only
    // nullopt means success.
    return QString();
}

void BackgroundTask::complete(std::function<void()> completion) {
    // Queued to this object: it lives on the UI thread, and a completion still queued when it
    // goes is dropped with it.
    QMetaObject::invokeMethod(this, [completion = std::move(completion)] { completion(); }, Qt::QueuedConnection);
}

void BackgroundTask::drain() {
    // Set first, so that start() refuses new jobs while the running ones are awaited.
    drained_ = true;
    pool_.clear();
    pool_.waitForDone();
}

}  // namespace mevo
