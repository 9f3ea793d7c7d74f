#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"

// One diagnostics snapshot: the network, the sibling applications' processes and a few file
// probes. Gathered by the diagnostics service, read by the monitor rows of the app state.
namespace mevo::diagnostics {

// The bundle ids and probe labels by which the monitor rows find their entries.
inline constexpr std::string_view kRendexBundleId = "com.corvanta.ZEMA-Rendex64";
inline constexpr std::string_view kSpoolwickBundleId = "com.corvanta.ZemaSpoolwick64";
inline constexpr std::string_view kRendexBacklogProbeLabel = "Rendex job backlog";
inline constexpr std::string_view kSpoolwickQueueProbeLabel = "Spoolwick queue \u2014 to print";

enum class NetworkInterface { wifi, wired, cellular, other, none };

// "Wi-Fi", "Ethernet", "Cellular", "Other", "None".
std::string_view networkInterfaceName(NetworkInterface interface);

struct NetworkStatus {
    NetworkInterface interface = NetworkInterface::none;  // none when the path is not satisfied
    bool isConnected = false;                             // the network path is satisfied
    bool internetReachable = false;                       // the connectivity check got any answer

    bool operator==(const NetworkStatus&) const = default;
};

struct ProcessStatus {
    std::string displayName;
    std::string bundleId;
    bool isRunning = false;
    std::optional<std::int32_t> pid;
    std::optional<Clock::TimePoint> launchDate;

    bool operator==(const ProcessStatus&) const = default;
};

// How a sibling application's row reads: "Not running", or "Running" with " · pid <n>" and
// " · since <yyyy-MM-dd HH:mm:ss>" (local time) for what is known.
std::string applicationDetailText(const ProcessStatus& process);

struct FileProbe {
    std::string label;
    std::string path;
    bool isDirectory = false;
    bool accessible = false;
    std::string detail;
    std::optional<std::int64_t> itemCount;  // entries, when the path is a readable folder

    bool operator==(const FileProbe&) const = default;
};

struct Report {
    NetworkStatus network;
    std::vector<ProcessStatus> processes;
    std::vector<FileProbe> files;
    Clock::TimePoint generatedAt;

    bool operator==(const Report&) const = default;
};

}  // namespace mevo::diagnostics
