/*
 * Keeps one ordered map per stage, where keys only grow, so key order is filing order. Filing
 * again moves a connection to the newest end under a fresh key. A take removes the entry and
 * returns a strong pointer with its old key, by which a connection filed anew since can be told
 * apart. Entries are weak, so a dead connection may stay until a search drops it.
 */
#include "server/http/ConnectionRoster.h"

#include <iterator>

namespace mevo::http {

ConnectionRoster::Filing ConnectionRoster::file(std::optional<Filing> old, Stage stage,
                                                std::weak_ptr<HTTPConnection> connection, std::size_t heldBytes) {
    if (old) remove(*old);
    const Filing filing{stage, nextKey_++};
    shelf(stage).emplace(filing.key, Entry{std::move(connection), heldBytes});
    return filing;
}

// Harmless for a filing already taken off: erasing an absent key does nothing.
void ConnectionRoster::remove(const Filing& filing) { shelf(filing.stage).erase(filing.key); }

std::optional<ConnectionRoster::Taken> ConnectionRoster::takeFrom(Shelf& shelf, bool newestFirst,
                                                                   bool holdingBytesOnly) {
    auto next = [&]() -> Shelf::iterator {
        if (shelf.empty()) return shelf.end();
        return newestFirst ? std::prev(shelf.end()) : shelf.begin();
    };
    for (auto it = next(); it != shelf.end();) {
        if (holdingBytesOnly && it->second.heldBytes == 0) {
            // Writers of a file hold nothing worth closing for; look further.
            it = newestFirst ? (it == shelf.begin() ? shelf.end() : std::prev(it)) : std::next(it);
            continue;
        }
        Taken taken{it->second.connection.lock(), it->first, it->second.heldBytes};
        const bool found = taken.connection != nullptr;
        // Erasing the newest entry yields end(), so that direction starts again from the new last
        // one.
        const auto following = shelf.erase(it);
        if (found) return taken;
        it = newestFirst ? next() : following;
    }
    return std::nullopt;
}

std::optional<ConnectionRoster::Taken> ConnectionRoster::takeForRoom() {
    for (const auto stage : {Stage::waiting, Stage::draining, Stage::sending, Stage::parked}) {
        if (auto taken = takeFrom(shelf(stage), stage == Stage::parked)) return taken;
    }
    return std::nullopt;
}

std::optional<ConnectionRoster::Taken> ConnectionRoster::takeStalledWriter() {
    return takeFrom(shelf(Stage::sending), /*newestFirst=*/false, /*holdingBytesOnly=*/true);
}

// Counts entries, including those whose connection has died but has not been dropped yet.
std::size_t ConnectionRoster::size() const {
    std::size_t total = 0;
    for (const auto& each : shelves_) total += each.size();
    return total;
}

}  // namespace mevo::http
