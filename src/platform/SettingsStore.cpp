/*
 * Holds a JSON object in memory and, if it has a path, in a file. A change takes writeMutex_,
 * edits a copy from snapshot() and passes it to commit(), which writes the file and then swaps the
 * copy in. mutex_ is taken inside writeMutex_, never the other way round, and covers the copy or
 * the swap alone, so a reader sees the whole old object or the whole new one.
 */
#include "platform/SettingsStore.h"

#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/FileMove.h"
#include "platform/PrivateFiles.h"

namespace mevo {

SettingsStore::Opened SettingsStore::open(const std::filesystem::path& file, FileWriter writer) {
    auto store = std::shared_ptr<SettingsStore>(new SettingsStore(file, std::move(writer)));
    Opened opened{store, std::nullopt};
    // Owner-only, and tightened when an older version left them readable by others. A
    // failure shows at the first write, which reports it.
    (void)makePrivateFolder(file.parent_path());
    (void)tightenIfPresent(file);
    std::error_code error;
    // A missing file is the normal first start: an empty store and no problem to report.
    if (!std::filesystem::exists(file, error)) return opened;

    const auto contents = readFile(file);
    std::string problem;
    if (!contents) {
        problem = "cannot read " + file.string();
    } else {
        // With exceptions off, bad text yields a discarded value, which is not an object. An empty
        // file ends as "not valid JSON", while "[1]" parses and ends as "not a JSON object".
        auto parsed = nlohmann::json::parse(*contents, nullptr, /*allow_exceptions=*/false);
        if (parsed.is_object()) {
            // No lock is needed, as nobody else has the store yet.
            store->values_ = std::move(parsed);
            return opened;
        }
        problem = parsed.is_discarded() ? "not valid JSON" : "not a JSON object";
    }
    // Never overwrite what staff may still want: keep the unreadable file beside it.
    const auto kept = setAsideUnreadable(file);
    opened.problem = "Settings file " + file.string() + " is " + problem + "; kept as " +
                     kept.describe() +
                     ", starting from defaults";
    return opened;
}

std::shared_ptr<SettingsStore> SettingsStore::inMemory() {
    // The empty path is what commit() tests to skip the disk.
    return std::shared_ptr<SettingsStore>(new SettingsStore(std::filesystem::path()));
}

std::optional<nlohmann::json> SettingsStore::get(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (auto it = values_.find(key); it != values_.end()) return *it;
    return std::nullopt;
}

bool SettingsStore::contains(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return values_.contains(key);
}

nlohmann::json SettingsStore::snapshot() const {
    std::lock_guard lock(mutex_);
    return values_;
}

std::optional<std::string> SettingsStore::commit(nlohmann::json candidate) {
    if (!file_.empty()) {
        // Invalid UTF-8 from outside is replaced rather than failing the whole write.
        const auto text = candidate.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        auto failure = writer_ ? writer_(file_, text) : writeFileAtomically(file_, text, 0600);
        // Leaving before the swap keeps memory equal to the file. mutex_ is not held yet, so a
        // slow disk does not stop readers.
        if (failure) return failure;
    }
    std::lock_guard lock(mutex_);
    values_ = std::move(candidate);
    // Raised after the swap and with release order, so whoever reads the new number and then the
    // values gets values at least that new.
    revision_.fetch_add(1, std::memory_order_release);
    return std::nullopt;
}

std::optional<std::string> SettingsStore::set(const std::string& key, nlohmann::json value) {
    std::lock_guard writing(writeMutex_);
    auto candidate = snapshot();
    // A null value is stored as null here, unlike in setMany(), where it removes the key.
    candidate[key] = std::move(value);
    return commit(std::move(candidate));
}

std::optional<std::string> SettingsStore::remove(const std::string& key) {
    std::lock_guard writing(writeMutex_);
    // Removing an absent key writes no file and leaves the revision alone.
    if (!contains(key)) return std::nullopt;
    auto candidate = snapshot();
    candidate.erase(key);
    return commit(std::move(candidate));
}

std::optional<std::string> SettingsStore::setMany(const std::map<std::string, nlohmann::json>& values) {
    std::lock_guard writing(writeMutex_);
    auto candidate = snapshot();
    for (const auto& [key, value] : values) {
        if (value.is_null()) {
            candidate.erase(key);
        } else {
            candidate[key] = value;
        }
    }
    return commit(std::move(candidate));
}

std::optional<std::string> SettingsStore::update(
    const std::string& key, const std::function<std::optional<nlohmann::json>(std::optional<nlohmann::json>)>& change) {
    std::lock_guard writing(writeMutex_);
    auto candidate = snapshot();
    std::optional<nlohmann::json> current;
    if (auto it = candidate.find(key); it != candidate.end()) current = *it;
    // Runs under writeMutex_ but not mutex_: `change` may read the store, but a write from inside
    // it would wait for itself. If it throws, nothing has been changed.
    auto next = change(std::move(current));
    if (next) {
        candidate[key] = std::move(*next);
    } else {
        candidate.erase(key);
    }
    return commit(std::move(candidate));
}

std::optional<std::string> SettingsStore::updateMany(const std::vector<std::string>& keys,
                                                     const std::function<void(Values&)>& change) {
    std::lock_guard writing(writeMutex_);
    auto candidate = snapshot();
    Values values;
    for (const auto& key : keys) {
        if (auto it = candidate.find(key); it != candidate.end()) values.emplace(key, *it);
    }
    change(values);
    // Goes by `keys`, not by the map. With keys a and b, a change that erases a and sets b and c
    // removes a, writes b and ignores c.
    for (const auto& key : keys) {
        const auto it = values.find(key);
        if (it == values.end() || it->second.is_null()) {
            candidate.erase(key);
        } else {
            // The value is moved out of the map, so `keys` must name each key once.
            candidate[key] = std::move(it->second);
        }
    }
    return commit(std::move(candidate));
}

}  // namespace mevo
