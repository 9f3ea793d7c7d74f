#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/http/ClientRequest.h"

namespace mevo {

// The pickup service's six form-post endpoints.
enum class RemotePrintEndpoint { authenticate, getnextjob, getjob, confirmjob, errorjob, resetjob };

// The word after the base address, exactly as the service expects it (three end in "/").
std::string_view pathWord(RemotePrintEndpoint endpoint);

// Limits of the remote print service's outbound calls (tests use short ones). No call is
// retried.
struct RemotePrintTimeouts {
    std::chrono::milliseconds request = std::chrono::seconds(60);   // pickup calls, account check
    std::chrono::milliseconds download = std::chrono::seconds(30);  // image downloads
    std::chrono::milliseconds total = std::chrono::seconds(120);
};

using RemotePrintForm = std::map<std::string, std::string>;

// Uniform in 100000-999999, from a generator seeded by the system's random source.
std::string randomFormNumber();

}  // namespace mevo
