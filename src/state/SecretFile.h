#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "state/SecretStore.h"

namespace mevo {

// The secret store where no Secret Service answers: one JSON object in an owner-only file
// (0600, folder 0700), account -> base64 of the value's bytes, so any bytes survive and a
// single damaged value cannot make the whole file unreadable. Read once, then kept in
// memory; every change rewrites the file atomically. Not thread-safe: SecretStore
// serialises all calls.
class SecretFile final : public SecretBackend {
public:
    explicit SecretFile(std::filesystem::path file) : file_(std::move(file)) {}

    Loaded load(const std::string& account) override;
    std::optional<std::string> save(const std::string& account, const std::string& value) override;
    std::optional<std::string> remove(const std::string& account) override;
    std::string description() const override { return "file " + file_.string(); }

private:
    void readOnce();
    std::optional<std::string> write(const std::map<std::string, std::string>& items);

    const std::filesystem::path file_;
    bool read_ = false;
    std::map<std::string, std::string> items_;  // account -> base64 text as stored
};

}  // namespace mevo
