#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace mevo {

// The hero choices the pane made itself, until a day scan is sure to have read them back
// from the image service. A scan reads the service's table off the UI thread, so a scan in
// flight when the star is pressed may read the table before the write: its copy must not
// undo the choice. Keys are lower-cased codes.
class HeroEdits {
public:
    // Which changes had been stored when a scan started, by key and serial.
    using Mark = std::map<std::string, std::uint64_t>;

    // Set by the write, on whatever thread, once the service holds the change.
    using Stored = std::shared_ptr<std::atomic<bool>>;

    // A choice made in the pane (none: cleared).
    Stored edit(const std::string& key, std::optional<std::string> hero);
    // Taken as a scan starts: the changes its read of the table is sure to see.
    Mark mark() const;
    // A scan's copy of the table with every change it may have missed put back; the changes
    // it is sure to hold are forgotten, so later choices made on a kiosk show.
    void overlay(std::map<std::string, std::string>& table, const Mark& seen);
    bool empty() const { return edits_.empty(); }

private:
    struct Edit {
        std::optional<std::string> hero;
        std::uint64_t serial = 0;
        Stored stored;
    };
    std::map<std::string, Edit> edits_;
    std::uint64_t serial_ = 0;
};

// One pane's hero writes to the image service land in the order they were made. Each runs
// on the pool as its own job, so a later choice may run first: a write is made only while it
// is its code's latest, checked and made under one lock the UI thread never takes.
class HeroWriteOrder {
public:
    // On the UI thread, as the choice is made: the ticket its write carries.
    std::uint64_t next(const std::string& key);
    // On the pool: runs `write` unless a later choice for `key` was made meanwhile.
    void write(const std::string& key, std::uint64_t ticket, const std::function<void()>& write);

private:
    std::mutex writing_;  // held across a write; pool threads only
    std::mutex latestMutex_;
    std::map<std::string, std::uint64_t> latest_;
    std::uint64_t ticket_ = 0;
};

}  // namespace mevo
