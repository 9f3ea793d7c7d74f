#pragma once

#include <utility>

#include "platform/MainLoop.h"
#include "server/ServiceSet.h"

namespace mevo::routes {

// What the kiosk API handlers are given: the service list current when the server was
// created. A handler factory copies the members it needs into its handler (shared pointers,
// so a handler keeps its service alive for as long as the router keeps the route); nothing
// here changes while the server runs.
struct RouteContext : ServiceSet {
    RouteContext() = default;
    explicit RouteContext(const ServiceSet& services) : ServiceSet(services) {}

    // Runs `work` on the main loop and waits for its result (inline when already there).
    template <typename F>
    auto onMainLoop(F&& work) const {
        return mainLoop->call(std::forward<F>(work));
    }
};

}  // namespace mevo::routes
