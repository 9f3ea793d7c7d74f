/*
 * Watches a folder tree with inotify and reports that something changed, not what. start() sets a
 * watch on each non-hidden folder and launches a thread; run() waits there for events or for
 * stop(), readEvents() keeps the watches in step with folders that come and go, and run() spaces
 * out the calls to onChange_. The map from watch descriptor to path turns an event back into a
 * folder and is guarded by watchesMutex_. An eventfd wakes the thread for shutdown.
 */
#include "platform/DirectoryWatcher.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <system_error>
#include <vector>

#include "platform/ThreadName.h"

namespace mevo {
namespace {

// Written files count when they are closed, not at each write, so a long copy does not report
// every block.
constexpr std::uint32_t kChangeEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;

bool isHiddenName(const std::string& name) { return !name.empty() && name.front() == '.'; }

// The separator check keeps siblings apart: "/a/bc" starts with "/a/b" but is not within it.
bool isWithin(const std::filesystem::path& candidate, const std::filesystem::path& folder) {
    const std::string& text = candidate.native();
    const std::string& prefix = folder.native();
    return text == prefix || (text.size() > prefix.size() && text.starts_with(prefix) && text[prefix.size()] == '/');
}

}  // namespace

DirectoryWatcher::DirectoryWatcher(std::filesystem::path path, Callback onChange, ProblemCallback onProblem,
                                   std::chrono::milliseconds latency)
    : path_(std::move(path)), onChange_(std::move(onChange)), onProblem_(std::move(onProblem)), latency_(latency) {}

DirectoryWatcher::~DirectoryWatcher() { stop(); }

// Calling it while the thread runs changes nothing. Problems met here reach onProblem_ on the
// caller's thread, later ones on the watcher thread.
bool DirectoryWatcher::start() {
    if (thread_.joinable()) return true;
    inotify_.reset(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    wake_.reset(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    if (!inotify_ || !wake_) return false;
    // The root itself may be a link (a folder chosen in the settings); only links below it
    // are left alone.
    if (!addWatch(path_, true)) return false;
    watchTree(path_);
    thread_ = std::thread([this] {
        nameThisThread("mevo-watcher");
        run();
    });
    return true;
}

// Must not be called from onChange_ or onProblem_ on the watcher thread, which would then try to
// join itself.
void DirectoryWatcher::stop() {
    if (!thread_.joinable()) return;
    const std::uint64_t one = 1;
    while (::write(wake_.get(), &one, sizeof one) < 0 && errno == EINTR) {
    }
    // The thread polls both descriptors, so they are closed only after it has ended.
    thread_.join();
    inotify_.reset();
    wake_.reset();
    std::lock_guard lock(watchesMutex_);
    watches_.clear();
}

std::size_t DirectoryWatcher::watchCount() const {
    std::lock_guard lock(watchesMutex_);
    return watches_.size();
}

bool DirectoryWatcher::addWatch(const std::filesystem::path& folder, bool followLink) {
    const std::uint32_t flags = kChangeEvents | IN_ONLYDIR | (followLink ? 0 : IN_DONT_FOLLOW);
    const int wd = ::inotify_add_watch(inotify_.get(), folder.c_str(), flags);
    if (wd < 0) {
        // ENOSPC means the user's watch limit is reached; the flag keeps this to one message
        // however many folders fail.
        if (errno == ENOSPC && !reportedWatchLimit_) {
            reportedWatchLimit_ = true;
            if (onProblem_) {
                onProblem_("Out of inotify watches at " + folder.string() +
                           " (fs.inotify.max_user_watches); changes below it are not seen until the next full build");
            }
        }
        return false;
    }
    std::lock_guard lock(watchesMutex_);
    watches_[wd] = folder;  // an existing watch of a moved folder gets its new path
    return true;
}

// Watches every non-hidden folder below `folder` (not `folder` itself), without following
// links, so a link loop costs nothing.
void DirectoryWatcher::watchTree(const std::filesystem::path& folder) {
    // A list of pending folders replaces recursion, so depth costs no stack. Folders that cannot
    // be read are skipped.
    std::vector<std::filesystem::path> pending{folder};
    while (!pending.empty()) {
        const auto current = std::move(pending.back());
        pending.pop_back();
        std::error_code error;
        std::filesystem::directory_iterator entries(current, error);
        for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
            const auto& entry = *entries;
            std::error_code typeError;
            // is_directory() follows links, so a link to a folder needs the second test.
            if (!entry.is_directory(typeError) || entry.is_symlink(typeError)) continue;
            if (isHiddenName(entry.path().filename().string())) continue;
            if (!addWatch(entry.path())) {
                // With the limit reached, further folders would most likely fail too, so the walk
                // ends.
                if (reportedWatchLimit_) return;
                continue;
            }
            pending.push_back(entry.path());
        }
    }
}

// A watch follows the folder itself, not its path. Without this, a folder moved away would go on
// reporting under its old path.
void DirectoryWatcher::forgetTree(const std::filesystem::path& folder) {
    std::lock_guard lock(watchesMutex_);
    for (auto it = watches_.begin(); it != watches_.end();) {
        if (isWithin(it->second, folder)) {
            ::inotify_rm_watch(inotify_.get(), it->first);
            it = watches_.erase(it);
        } else {
            ++it;
        }
    }
}

void DirectoryWatcher::readEvents(bool& changed) {
    alignas(inotify_event) char buffer[64 * 1024];
    while (true) {
        const ssize_t got = ::read(inotify_.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;  // EAGAIN: drained
        for (ssize_t offset = 0; offset + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            // Advanced before any `continue` below. Records vary in size because a name of
            // event->len bytes, padded with NULs, follows each header.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // The kernel dropped events, so new folders may have gone unnoticed; the whole tree is
            // walked again to watch them.
            if (event->mask & IN_Q_OVERFLOW) {
                changed = true;
                watchTree(path_);
                continue;
            }
            // The kernel has ended this watch, because its folder is gone or forgetTree() removed
            // it; in the latter case the entry is already erased.
            if (event->mask & IN_IGNORED) {
                std::lock_guard lock(watchesMutex_);
                watches_.erase(event->wd);
                continue;
            }
            if (!(event->mask & kChangeEvents)) continue;
            // Set before the name is looked at, so a hidden entry still counts as a change; only
            // its folder goes unwatched.
            changed = true;
            if (!(event->mask & IN_ISDIR) || event->len == 0) continue;
            const std::string name(event->name);
            // The parent's path is copied out so that the lock is released before forgetTree() and
            // addWatch() take it.
            std::optional<std::filesystem::path> parent;
            {
                std::lock_guard lock(watchesMutex_);
                const auto found = watches_.find(event->wd);
                if (found != watches_.end()) parent = found->second;
            }
            if (!parent || isHiddenName(name)) continue;
            const auto folder = *parent / name;
            // A rename inside the tree arrives as a move from and a move to: the old paths are
            // dropped here, the new ones added below.
            if (event->mask & IN_MOVED_FROM) {
                forgetTree(folder);
            } else if (event->mask & (IN_CREATE | IN_MOVED_TO)) {
                // The watch comes before the walk: a subfolder made earlier is found by the walk,
                // a later one raises an event.
                if (addWatch(folder)) watchTree(folder);
            }
        }
    }
}

// Calls onChange_ at once after a quiet spell, then at most once per latency_. With 500 ms,
// changes at 0, 200 and 300 ms give calls at 0 and 500 ms, the second covering both later changes.
void DirectoryWatcher::run() {
    using Steady = std::chrono::steady_clock;
    std::optional<Steady::time_point> lastCall;
    std::optional<Steady::time_point> batchDue;
    while (true) {
        int timeout = -1;
        if (batchDue) {
            // Rounded up, as a wait cut to 0 ms just before the due time would spin the loop.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*batchDue - Steady::now()).count();
            timeout = static_cast<int>(std::max<std::int64_t>(0, left));
        }
        pollfd fds[2] = {{wake_.get(), POLLIN, 0}, {inotify_.get(), POLLIN, 0}};
        const int ready = ::poll(fds, 2, timeout);
        if (ready < 0 && errno != EINTR) return;
        // Stopping wins over waiting events, and a batch still due is dropped.
        if (fds[0].revents) return;
        bool changed = false;
        if (fds[1].revents & POLLIN) readEvents(changed);
        const auto now = Steady::now();
        if (changed && !batchDue) {
            if (!lastCall || now - *lastCall >= latency_) {
                lastCall = now;
                onChange_();
            } else {
                batchDue = *lastCall + latency_;
            }
        } else if (batchDue && now >= *batchDue) {
            batchDue.reset();
            // Taken before the callback, so the time it spends counts toward the next interval.
            lastCall = now;
            onChange_();
        }
    }
}

}  // namespace mevo
