#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace mevo {

class PropertyObservers;

// Keeps one observer registered; dropping it (or cancel()) unregisters. Safe to outlive the
// object observed.
class Subscription {
public:
    Subscription() = default;
    ~Subscription() { cancel(); }
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    void cancel();
    bool active() const;

private:
    friend class PropertyObservers;
    struct Registry;
    Subscription(std::weak_ptr<Registry> registry, std::uint64_t id) : registry_(std::move(registry)), id_(id) {}

    std::weak_ptr<Registry> registry_;
    std::uint64_t id_ = 0;
};

// Observers keyed by property number. Observers are called synchronously by notify(), on the
// caller's thread, in the order they registered; one may subscribe or cancel from inside its
// own call (a cancelled observer is not called again, a new one only from the next notify).
class PropertyObservers {
public:
    PropertyObservers();

    [[nodiscard]] Subscription add(int property, std::function<void()> observer);
    void notify(int property) const;

private:
    std::shared_ptr<Subscription::Registry> registry_;
};

}  // namespace mevo
