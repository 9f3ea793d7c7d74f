#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace mevo {

// The user-defaults database on this machine: one flat JSON object in one file, each key
// mapped to its value (text, number, true/false, list, object). Reads come from memory and
// never wait for the disk: a write holds the readers back only while memory is swapped.
// Every write replaces the file atomically (owner-only) before it returns, and a failed
// write leaves memory and file as they were. Staff and installers may edit the file while
// the program is stopped.
class SettingsStore {
public:
    // Writes the file's new contents in place of the atomic owner-only write (tests slow it).
    using FileWriter = std::function<std::optional<std::string>(const std::filesystem::path&, std::string_view)>;

    struct Opened {
        std::shared_ptr<SettingsStore> store;
        // Set when the file could not be read as a JSON object: what went wrong and where
        // the unreadable file was kept. The store then starts empty.
        std::optional<std::string> problem;
    };

    static Opened open(const std::filesystem::path& file, FileWriter writer = {});
    // A store that lives in memory only (previews, tests of pure logic).
    static std::shared_ptr<SettingsStore> inMemory();

    std::optional<nlohmann::json> get(const std::string& key) const;
    bool contains(const std::string& key) const;
    nlohmann::json snapshot() const;  // the whole object
    // Counts the writes applied so far: a reader that built something from the values can
    // tell whether it is still current without comparing them.
    std::uint64_t revision() const { return revision_.load(std::memory_order_acquire); }

    // Each returns an error text when the file could not be written (the change is then
    // not applied), nullopt on success.
    std::optional<std::string> set(const std::string& key, nlohmann::json value);
    std::optional<std::string> remove(const std::string& key);
    // Several keys in one write: null values remove their key.
    std::optional<std::string> setMany(const std::map<std::string, nlohmann::json>& values);

    // Atomic read-modify-write of one key: `change` gets the current value (none when
    // absent) and returns the new one (none removes the key). No other write interleaves.
    std::optional<std::string> update(
        const std::string& key,
        const std::function<std::optional<nlohmann::json>(std::optional<nlohmann::json>)>& change);

    // Atomic read-modify-write of several keys in one file write (the revision moves by one):
    // `change` gets the current values of `keys` (a key not stored is not in the map) and
    // leaves the new ones there; a key it erases or sets to null is removed. Keys not named
    // keep their values, whoever wrote them meanwhile.
    using Values = std::map<std::string, nlohmann::json>;
    std::optional<std::string> updateMany(const std::vector<std::string>& keys, const std::function<void(Values&)>& change);

    const std::filesystem::path& file() const { return file_; }

private:
    explicit SettingsStore(std::filesystem::path file, FileWriter writer = {})
        : file_(std::move(file)), writer_(std::move(writer)) {}
    std::optional<std::string> commit(nlohmann::json candidate);  // caller holds writeMutex_

    const std::filesystem::path file_;  // empty: memory only
    const FileWriter writer_;
    std::mutex writeMutex_;     // one writer at a time, from its read of the values to its swap
    mutable std::mutex mutex_;  // guards values_, held only to copy or swap it
    nlohmann::json values_ = nlohmann::json::object();
    std::atomic<std::uint64_t> revision_ = 0;
};

}  // namespace mevo
