#pragma once

#include <string>
#include <string_view>

namespace mevo {

// Names the remote print service gives files and folders from text the pickup service sent.
// Each stays one name directly inside its folder, whatever the text holds.

// Hidden, so neither the job-processing application nor the image index ever sees them; the
// launch clean-up removes what a crash leaves.
inline constexpr std::string_view kRemoteStagingPrefix = ".zema-staging-";
inline constexpr std::string_view kRemoteDownloadPrefix = ".zema-remote-";
inline constexpr std::string_view kRemoteDownloadSuffix = ".download";

// ASCII letters, digits, "-" and "_" kept, every other byte "_", at most 64 bytes.
std::string safeOrderIdForName(std::string_view orderId);
// ".zema-staging-<safe order id>-<UUID>"
std::string stagingFolderName(std::string_view orderId);
// ".zema-remote-<UUID>.download"
std::string downloadTempName();

// "<code>_<suffix as four upper-case hex digits>.<extension>": an empty code reads "REMOTE";
// "@", "*", "-", "/", "\", NUL and control characters become "_", as do a code that is "." or
// ".." and a leading "." (a hidden photo would never be indexed); the code is cut on a
// character boundary so the name stays within 150 bytes. The extension is the URL path's
// when it is 1 to 8 ASCII letters or digits, else "jpg".
std::string savedImageName(std::string_view code, std::string_view urlPath, unsigned suffix);

}  // namespace mevo
