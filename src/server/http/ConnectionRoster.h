#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace mevo::http {

class HTTPConnection;

// The open connections the server may close, filed by what they are doing, so that room can
// always be found at the connection cap and a stalled reader can be made to give back the
// reply bytes it holds. Not thread-safe: the server holds its count lock around every call.
class ConnectionRoster {
public:
    // In the order the cap closes them: a request not yet complete, a reply already sent, a
    // reply the peer takes nothing of (the longest-stalled first), a parked request (the
    // newest first, so the earliest long polls keep their place). A blocking handler's
    // connection is never filed: its work is under way.
    enum class Stage { waiting, draining, sending, parked };
    struct Filing {
        Stage stage;
        std::uint64_t key;  // unique; a later filing has a larger key
    };
    struct Taken {
        std::shared_ptr<HTTPConnection> connection;
        std::uint64_t key = 0;
        std::size_t heldBytes = 0;
    };

    // Files a connection (after taking it off its old filing, when it has one). A sending
    // connection is filed again at each step forward, so the longest-stalled is the oldest.
    Filing file(std::optional<Filing> old, Stage stage, std::weak_ptr<HTTPConnection> connection,
                std::size_t heldBytes = 0);
    void remove(const Filing& filing);

    // The connection to close to make room for a new one, taken off the roster; none when
    // every open connection is running a blocking handler.
    std::optional<Taken> takeForRoom();
    // The longest-stalled writer holding reply bytes, taken off the roster.
    std::optional<Taken> takeStalledWriter();

    std::size_t size() const;

private:
    struct Entry {
        std::weak_ptr<HTTPConnection> connection;
        std::size_t heldBytes = 0;
    };
    using Shelf = std::map<std::uint64_t, Entry>;

    Shelf& shelf(Stage stage) { return shelves_[static_cast<std::size_t>(stage)]; }
    // The first live connection of `shelf`, oldest or newest first; dead ones are dropped.
    std::optional<Taken> takeFrom(Shelf& shelf, bool newestFirst, bool holdingBytesOnly = false);

    Shelf shelves_[4];
    std::uint64_t nextKey_ = 0;
};

}  // namespace mevo::http
