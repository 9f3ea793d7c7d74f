#include "ui/photofinder/HeroEdits.h"

namespace mevo {

HeroEdits::Stored HeroEdits::edit(const std::string& key, std::optional<std::string> hero) {
    // Each choice has its own flag: an older write finishing says nothing about a newer one.
    auto stored = std::make_shared<std::atomic<bool>>(false);
    edits_[key] = Edit{std::move(hero), ++serial_, stored};
    return stored;
}

HeroEdits::Mark HeroEdits::mark() const {
    Mark seen;
    for (const auto& [key, edit] : edits_) {
        // Stored before the scan starts: its read of the table, later, holds the change.
        if (edit.stored->load(std::memory_order_acquire)) seen[key] = edit.serial;
    }
    return seen;
}

std::uint64_t HeroWriteOrder::next(const std::string& key) {
    std::lock_guard lock(latestMutex_);
    latest_[key] = ++ticket_;
    return ticket_;
}

void HeroWriteOrder::write(const std::string& key, std::uint64_t ticket, const std::function<void()>& write) {
    std::lock_guard writing(writing_);
    {
        std::lock_guard lock(latestMutex_);
        if (latest_[key] != ticket) return;
    }
    write();
}

void HeroEdits::overlay(std::map<std::string, std::string>& table, const Mark& seen) {
    for (auto it = edits_.begin(); it != edits_.end();) {
        const auto& [key, edit] = *it;
        if (const auto found = seen.find(key); found != seen.end() && found->second == edit.serial) {
            it = edits_.erase(it);
            continue;
        }
        if (edit.hero) {
            table[key] = *edit.hero;
        } else {
            table.erase(key);
        }
        ++it;
    }
}

}  // namespace mevo
