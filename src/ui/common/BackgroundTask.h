#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace mevo {

// A view's count of its requests: a result whose generation is no longer current (a newer
// request was made) is dropped. Lives in the view, so it is only read while the view exists.
class TaskGeneration {
public:
    std::uint64_t next() { return ++value_; }
    bool isCurrent(std::uint64_t generation) const { return generation == value_; }

private:
    std::uint64_t value_ = 0;
};

// Where views run disk, database, network and service work: off the UI thread on a bounded
// pool of its own (the shared BackgroundExecutor serves kiosks), the result handed back on
// the UI thread, and dropped when the view that asked has gone (QPointer) or, with a
// TaskGeneration, asked again since. Lives on the UI thread; one per desktop app.
class BackgroundTask : public QObject {
    Q_OBJECT

public:
    // Runs one job somewhere off the UI thread. Tests pass their own to release jobs in any
    // order; every job handed to it must have run or been dropped before this object goes.
    using Executor = std::function<void(std::function<void()>)>;

    explicit BackgroundTask(int maxThreads = 4, QObject* parent = nullptr);
    explicit BackgroundTask(Executor executor, QObject* parent = nullptr);
    // Drains (below).
    ~BackgroundTask() override;

    // Told on the UI thread, instead of `done`, what a throwing work item said.
    using Failed = std::function<void(const QString& error)>;

    // Runs `work` off the UI thread and then `done(result)` on the UI thread while `view`
    // still exists. A throw from `work` is logged and `failed(error)` runs in place of `done`
    // under the same guard: a caller that shows a busy state passes it to end that state.
    template <typename Work, typename Done>
    void run(QObject* view, Work work, Done done, Failed failed = {}) {
        runGuarded(view, nullptr, 0, std::move(work), std::move(done), std::move(failed));
    }
    // As run(), and `done` or `failed` runs only while `generation.next()`, taken here, is
    // still the latest: `generation` must belong to `view`.
    template <typename Work, typename Done>
    void runLatest(QObject* view, TaskGeneration& generation, Work work, Done done, Failed failed = {}) {
        const auto ticket = generation.next();
        runGuarded(view, &generation, ticket, std::move(work), std::move(done), std::move(failed));
    }
    // Work nobody waits for (a command sent, a write whose completion is handled elsewhere).
    void start(std::function<void()> work);

    // At quit: jobs not started are dropped, running ones awaited; nothing starts after.
    // Completions still queued for the UI thread are not delivered.
    void drain();

private:
    template <typename Work, typename Done>
    void runGuarded(QObject* view, TaskGeneration* generation, std::uint64_t ticket, Work work, Done done,
                    Failed failed) {
        QPointer<QObject> guard(view);
        start([this, guard, generation, ticket, work = std::move(work), done = std::move(done),
               failed = std::move(failed)]() mutable {
            using Result = decltype(work());
            const auto wanted = [guard, generation, ticket] {
                return guard && (!generation || generation->isCurrent(ticket));
            };
            auto result = std::make_shared<std::optional<std::conditional_t<std::is_void_v<Result>, bool, Result>>>();
            const auto error = attempt([&] {
                if constexpr (std::is_void_v<Result>) {
                    work();
                    result->emplace(true);
                } else {
                    result->emplace(work());
                }
            });
            if (error) {
                if (!failed) return;
                complete([wanted, failed = std::move(failed), error = *error] {
                    if (wanted()) failed(error);
                });
                return;
            }
            complete([wanted, done = std::move(done), result]() mutable {
                if (!wanted()) return;
                if constexpr (std::is_void_v<Result>) {
                    done();
                } else {
                    done(std::move(**result));
                }
            });
        });
    }
    // Runs `work`, logging a throw; what it said when it threw.
    static std::optional<QString> attempt(const std::function<void()>& work);
    // Queues `completion` to the UI thread.
    void complete(std::function<void()> completion);

    QThreadPool pool_;
    Executor executor_;
    std::atomic<bool> drained_ = false;
};

}  // namespace mevo
