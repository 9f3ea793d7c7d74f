#include "app/HangupSignal.h"

#include <csignal>

#include "platform/Log.h"

namespace mevo {

// Caught from construction on, so a hangup before the loop runs is delivered then instead of
// ending the process.
HangupSignal::HangupSignal(asio::io_context& loop) : signals_(loop, SIGHUP) {}

void HangupSignal::start() {
    signals_.async_wait([this](const std::error_code& error, int) {
        if (error) return;
        Logger::shared().reopen();
        start();
    });
}

}  // namespace mevo
