#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "platform/FileDescriptor.h"

namespace mevo {

// Reports changes anywhere below one folder, in batches, through inotify.
//
// Every folder below the root whose name does not begin with "." gets a watch (links to
// folders are not followed); folders created or moved in later get theirs as their event
// arrives. Creations, deletions, moves in and out, files closed after writing, and the
// root's own deletion or move count as changes; a kernel queue overflow counts as one too
// (and the watches are renewed, since folder creations may have been lost with it).
//
// Batching: the first change after a quiet spell of `latency` calls `onChange` at once;
// later changes are gathered and reported together `latency` after the previous call. One
// batch is one call. `onChange` runs on the watcher's own thread and must return quickly.
//
// Running out of watches (fs.inotify.max_user_watches) calls `onProblem` once with a
// message; the folders already watched keep reporting.
class DirectoryWatcher {
public:
    using Callback = std::function<void()>;
    using ProblemCallback = std::function<void(const std::string&)>;

    DirectoryWatcher(std::filesystem::path path, Callback onChange, ProblemCallback onProblem = {},
                     std::chrono::milliseconds latency = std::chrono::milliseconds(2000));
    ~DirectoryWatcher();  // stops the thread
    DirectoryWatcher(const DirectoryWatcher&) = delete;
    DirectoryWatcher& operator=(const DirectoryWatcher&) = delete;

    // Creates the inotify instance, watches the tree and starts the thread. False (and no
    // thread) when the instance cannot be created or the root cannot be watched.
    bool start();
    // Stops promptly (an eventfd wakes the thread); a batch still gathering is dropped.
    void stop();

    bool isRunning() const { return thread_.joinable(); }
    const std::filesystem::path& path() const { return path_; }
    std::size_t watchCount() const;  // folders watched right now

private:
    void run();
    void readEvents(bool& changed);
    void watchTree(const std::filesystem::path& folder);
    bool addWatch(const std::filesystem::path& folder, bool followLink = false);
    void forgetTree(const std::filesystem::path& folder);

    const std::filesystem::path path_;
    const Callback onChange_;
    const ProblemCallback onProblem_;
    const std::chrono::milliseconds latency_;

    FileDescriptor inotify_;
    FileDescriptor wake_;  // eventfd: stop() writes, the thread returns
    mutable std::mutex watchesMutex_;
    std::unordered_map<int, std::filesystem::path> watches_;  // watch descriptor -> folder
    bool reportedWatchLimit_ = false;
    std::thread thread_;
};

}  // namespace mevo
