/*
 * Plays service discovery for tests. Each browse or resolve call appends a record holding the
 * caller's callbacks and returns a handle sharing that record; destroying the handle clears the
 * record's alive flag. Tests take copies of the record lists and raise events through them with
 * the lock released, so a callback may start or drop another browse without deadlock. One mutex
 * guards both lists and the flags, and the handles borrow it by reference, so the network must
 * outlive them.
 */
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ServiceDiscovery.h"

namespace mevo::testing {

// A network scripted by the test: it hands out browses and resolutions and lets the test
// raise their events from its own thread, as the daemon's thread would.
class ScriptedNetwork final : public ServiceDiscovery {
public:
    struct Browse {
        std::string type;
        ServiceBrowserEvents events;
        // Cleared under mutex_ by the handle's destructor; read it through alive() while another
        // thread may be dropping the handle.
        bool alive = true;
    };
    struct Resolution {
        BrowsedService service;
        ServiceResolverEvents events;
        bool alive = true;
    };

    std::unique_ptr<ServiceBrowser> browse(const std::string& type, ServiceBrowserEvents events) override {
        const std::lock_guard lock(mutex_);
        browses_.push_back(std::make_shared<Browse>(Browse{type, std::move(events)}));
        return std::make_unique<Handle<ServiceBrowser, Browse>>(browses_.back(), mutex_);
    }

    std::unique_ptr<ServiceResolver> resolve(const BrowsedService& service, ServiceResolverEvents events) override {
        const std::lock_guard lock(mutex_);
        resolutions_.push_back(std::make_shared<Resolution>(Resolution{service, std::move(events)}));
        return std::make_unique<Handle<ServiceResolver, Resolution>>(resolutions_.back(), mutex_);
    }

    std::vector<std::shared_ptr<Browse>> browses() const {
        const std::lock_guard lock(mutex_);
        // The copied shared pointers stay valid when later browses grow the vector or the caller
        // drops its handle.
        return browses_;
    }
    std::vector<std::shared_ptr<Resolution>> resolutions() const {
        const std::lock_guard lock(mutex_);
        return resolutions_;
    }
    // The live resolutions of an instance.
    std::vector<std::shared_ptr<Resolution>> resolving(const std::string& name) const {
        std::vector<std::shared_ptr<Resolution>> out;
        // resolutions() and alive() each lock mutex_ themselves. Holding it here as well would
        // deadlock, since std::mutex is not recursive.
        for (const auto& resolution : resolutions()) {
            if (resolution->service.name == name && alive(*resolution)) out.push_back(resolution);
        }
        return out;
    }
    template <typename T>
    bool alive(const T& handle) const {
        const std::lock_guard lock(mutex_);
        return handle.alive;
    }

private:
    template <typename Base, typename Record>
    class Handle final : public Base {
    public:
        Handle(std::shared_ptr<Record> record, std::mutex& mutex) : record_(std::move(record)), mutex_(mutex) {}
        ~Handle() override {
            const std::lock_guard lock(mutex_);
            // The record stays in its list, so a test can still inspect a browse or resolution
            // that has ended.
            record_->alive = false;
        }

    private:
        std::shared_ptr<Record> record_;
        std::mutex& mutex_;
    };

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Browse>> browses_;
    std::vector<std::shared_ptr<Resolution>> resolutions_;
};

}  // namespace mevo::testing
