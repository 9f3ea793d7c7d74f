#pragma once

#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>

namespace mevo {

// SIGHUP, as log rotation and admins send it: the day's log file is reopened by its name.
// It never ends the program. Handled on the main loop from start() until destruction.
class HangupSignal {
public:
    explicit HangupSignal(asio::io_context& loop);
    void start();

private:
    asio::signal_set signals_;
};

}  // namespace mevo
