/*
 * Keeps secrets in a JSON file, with a copy in memory that answers every load. Each operation
 * first makes sure the file has been read. A change is made on a copy of the map, written out
 * whole, and adopted only once the write succeeds, so memory never runs ahead of the disk.
 */
#include "state/SecretFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/AtomicFile.h"
#include "platform/Crypto.h"
#include "platform/FileMove.h"
#include "platform/Log.h"

namespace mevo {

void SecretFile::readOnce() {
    if (read_) return;
    // Set before the attempt, so a missing or unreadable file is not tried again on later calls.
    read_ = true;
    std::error_code error;
    if (!std::filesystem::exists(file_, error)) return;
    const auto contents = readFile(file_);
    // With exceptions off, bad JSON gives a discarded value, the same one used for a failed read,
    // so both end in the set-aside path below.
    auto parsed = contents ? nlohmann::json::parse(*contents, nullptr, /*allow_exceptions=*/false)
                           : nlohmann::json(nlohmann::json::value_t::discarded);
    if (parsed.is_object()) {
        for (const auto& [account, value] : parsed.items()) {
            if (value.is_string()) items_[account] = value.get<std::string>();
        }
        return;
    }
    // Never overwrite what may still be recovered by hand: set it aside and start empty.
    const auto kept = setAsideUnreadable(file_);
    logError("SECRETS file " + file_.string() + " is unreadable; kept as " +
             kept.describe() +
             ", starting empty");
}

SecretBackend::Loaded SecretFile::load(const std::string& account) {
    readOnce();
    const auto item = items_.find(account);
    if (item == items_.end()) return {};
    // A value that is not base64 was damaged by hand: it reads as no item.
    return Loaded{base64Decode(item->second), std::nullopt};
}

std::optional<std::string> SecretFile::save(const std::string& account, const std::string& value) {
    // Needed before any change: write() replaces the whole file, so saving from a map not yet
    // filled would drop the other accounts. The value "abc" is kept as "YWJj".
    readOnce();
    auto candidate = items_;
    candidate[account] = base64Encode(value);
    if (auto failure = write(candidate)) return failure;
    items_ = std::move(candidate);
    return std::nullopt;
}

std::optional<std::string> SecretFile::remove(const std::string& account) {
    readOnce();
    // Removing an absent account succeeds without touching the file.
    if (!items_.count(account)) return std::nullopt;
    auto candidate = items_;
    candidate.erase(account);
    if (auto failure = write(candidate)) return failure;
    items_ = std::move(candidate);
    return std::nullopt;
}

std::optional<std::string> SecretFile::write(const std::map<std::string, std::string>& items) {
    const auto folder = file_.parent_path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return "cannot create " + folder.string() + ": " + error.message();
    // Done on every write, because create_directories leaves the mode of an existing folder as it
    // is.
    if (::chmod(folder.c_str(), 0700) != 0) return "cannot restrict " + folder.string() + ": " + std::strerror(errno);
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [account, encoded] : items) object[account] = encoded;
    return writeFileAtomically(file_, object.dump(2) + "\n", 0600);
}

}  // namespace mevo
