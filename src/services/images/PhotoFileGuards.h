#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace mevo {

// One lock per photo file of the images folder, shared by every service that rewrites or
// moves photos (a job writing the guest's edits into a photo, staff turning or renaming it),
// so two such changes of one photo run one after the other and never undo each other.
// A holder takes a photo's guard before any lock of its own service and calls into no other
// service while it holds one.
class PhotoFileGuards {
public:
    // Held guards; released when destroyed.
    class Held {
    public:
        Held() = default;
        Held(Held&&) noexcept = default;
        Held& operator=(Held&& other) noexcept;  // releases what this one held
        ~Held();

    private:
        friend class PhotoFileGuards;
        std::vector<std::shared_ptr<std::mutex>> mutexes_;  // locked, in taking order
    };

    // Waits for the photo's guard. Paths are compared in their lexically normal form.
    Held guard(const std::filesystem::path& photo);
    // Waits for the guards of all the photos, taken in one fixed order so two callers with
    // overlapping lists never wait for each other in a circle. Repeated paths count once.
    Held guardAll(const std::vector<std::filesystem::path>& photos);

private:
    std::shared_ptr<std::mutex> mutexFor(const std::string& key);

    std::mutex mutex_;
    std::map<std::string, std::weak_ptr<std::mutex>> guards_;
};

}  // namespace mevo
