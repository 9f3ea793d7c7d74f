#pragma once

#include <exception>
#include <filesystem>
#include <string>

#include "server/routes/RouteHandler.h"

namespace mevo::routes {

// The one place where what a handler threw becomes the kiosk's status and text: a
// RouteError with its own status, a decoder's or a service's error with 500 and its text,
// anything else as the transport answers it. Every reply of the kiosk server goes through
// it (the router's error map).
HTTPResponse errorReply(std::exception_ptr error);

// A file-system failure as a kiosk may read it: the cause alone ("No space left on device"),
// since the whole text names server paths; that goes to the log.
std::string fileErrorCause(const std::filesystem::filesystem_error& error);

}  // namespace mevo::routes
