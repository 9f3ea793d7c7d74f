/*
 * Joins the account and location into one display line, leaving out whichever is absent or empty.
 */
#include "models/RemoteDestination.h"

namespace mevo {

std::optional<std::string> accountLocationLine(const std::optional<std::string>& account,
                                               const std::optional<std::string>& location) {
    std::string line;
    for (const auto* part : {&account, &location}) {
        if (!*part || (*part)->empty()) continue;
        // The separator depends on what is already written, so a location alone gets no leading
        // dot.
        if (!line.empty()) line += " \u00b7 ";
        line += **part;
    }
    if (line.empty()) return std::nullopt;
    return line;
}

}  // namespace mevo
