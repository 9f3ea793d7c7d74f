#pragma once

#include <functional>

namespace mevo {

// Whether this application may reach the local network. Linux grants every application the
// local network, so there is nothing to ask for and nothing to refuse: the answer is always
// `granted`, and no socket, prompt or settings page is ever opened. The interface stays so the
// main window's warning banner keeps its status source, which tests replace.
namespace local_network {

enum class Status { granted, denied, undetermined };

// A source of the status, as the main window asks it (every 15 s while it is open).
using StatusSource = std::function<Status()>;

// Raising the permission prompt: there is none; does nothing.
void trigger();
// Answers at once, without a connection.
Status status();
// Opening the privacy settings: there are none; does nothing.
void openSystemSettings();

}  // namespace local_network
}  // namespace mevo
