#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace mevo {

// The sign-in offered when the file server asks; the password is never logged.
struct MountSignIn {
    std::string username;
    std::optional<std::string> password;
};

// Asks GIO (GVfs on a desktop session) to mount the volume holding `uri`, such as
// "smb://host/share". No process is started and the credentials never appear in a URI or
// a command line: they answer the server's one password question (never saved); a second
// question aborts the mount. GLib callbacks run only on the calling thread, under a main
// context of its own iterated until the answer or `timeout`. None on success (also when it
// was mounted already), else the error text.
std::optional<std::string> mountEnclosingVolume(const std::string& uri, const std::optional<MountSignIn>& signIn,
                                                std::chrono::milliseconds timeout);

}  // namespace mevo
