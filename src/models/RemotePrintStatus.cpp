/*
 * Converts the status to and from its text; fromRawValue compares against rawValue(), so the
 * switch is the single spelling table, and a new enumerator must join both the loop's list and the
 * switch.
 */
#include "models/RemotePrintStatus.h"

namespace mevo {

std::optional<RemotePrintStatus> RemotePrintStatus::fromRawValue(std::string_view raw) {
    for (const auto value : {idle, polling, downloading, processing, error}) {
        if (RemotePrintStatus(value).rawValue() == raw) return RemotePrintStatus(value);
    }
    return std::nullopt;
}

std::string_view RemotePrintStatus::rawValue() const {
    switch (value_) {
    case idle: return "idle";
    case polling: return "polling";
    case downloading: return "downloading";
    case processing: return "processing";
    case error: return "error";
    }
    return "idle";
}

}  // namespace mevo
