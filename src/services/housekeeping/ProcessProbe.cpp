/*
 * Reports which watched applications are running by going through the numbered folders of procRoot
 * in ascending order. Each application starts with a row marked not running, and the first process
 * whose name matches fills it in. The boot time is read once and added to a process's start ticks
 * to give its launch date. A file that cannot be read costs only the process or the launch date
 * concerned; the rows are still returned.
 */
#include "services/housekeeping/ProcessProbe.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/NumberText.h"

namespace mevo {
namespace {

struct WatchedApplication {
    std::string_view displayName;
    std::string_view bundleId;
    std::string_view processName;
};

// The order here is the order of the rows, and probeProcesses pairs the two by index. The kernel
// cuts comm to 15 characters; these names have 11 and 14, so they compare whole.
constexpr WatchedApplication kWatched[] = {
    {"ZEMA-Rendex", diagnostics::kRendexBundleId, "ZEMA-Rendex"},
    {"Zema-Spoolwick", diagnostics::kSpoolwickBundleId, "Zema-Spoolwick"},
};

// The small /proc files read here; a longer one is cut, never read whole.
constexpr std::size_t kMaxProcFileBytes = 4096;

std::string readSmallFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text(kMaxProcFileBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer puts the stream in a failed state, which is the normal case
    // here, and gcount then tells how much arrived. A file that did not open gives an empty
    // string.
    text.resize(in ? text.size() : static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return text;
}

struct ProcessEntry {
    std::int32_t pid = 0;
    std::string comm;
    std::string argv0Name;
    std::optional<std::uint64_t> startTicks;  // clock ticks after boot
};

// None for a process that has gone, a zombie, or a stat line that does not read.
std::optional<ProcessEntry> readProcess(const std::filesystem::path& directory, std::int32_t pid) {
    const auto stat = readSmallFile(directory / "stat");
    // The name in parentheses may itself hold ") ", so the fields start after the last one.
    const auto close = stat.rfind(')');
    // Also the way out for a process that ended before its stat could be read, since the text is
    // then empty.
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(stat.substr(close + 1));
    std::string state;
    fields >> state;
    if (state.empty() || state == "Z" || state == "X") return std::nullopt;
    ProcessEntry entry;
    entry.pid = pid;
    std::string field;
    // starttime is the 22nd field; the state was the 3rd.
    for (int index = 4; index <= 22 && fields >> field; ++index) {
        if (index == 22) {
            // An unreadable start time leaves startTicks empty but keeps the entry, so the process
            // still counts as running.
            if (const auto ticks = integerFromString(field); ticks && *ticks >= 0) {
                entry.startTicks = static_cast<std::uint64_t>(*ticks);
            }
        }
    }
    entry.comm = readSmallFile(directory / "comm");
    // The kernel ends comm with a newline, which would make the name comparison fail.
    if (!entry.comm.empty() && entry.comm.back() == '\n') entry.comm.pop_back();
    const auto cmdline = readSmallFile(directory / "cmdline");
    // Arguments are separated by NUL, so the first one ends there: "/opt/app/ZEMA-Rendex" gives
    // "ZEMA-Rendex".
    const auto argv0 = cmdline.substr(0, cmdline.find('\0'));
    entry.argv0Name = std::filesystem::path(argv0).filename().string();
    return entry;
}

std::optional<std::int64_t> bootTimeSeconds(const std::filesystem::path& procRoot) {
    std::ifstream in(procRoot / "stat");
    std::string line;
    while (std::getline(in, line)) {
        // The btime line holds the boot time in seconds since the Unix epoch; 6 is the length of
        // "btime ".
        if (line.rfind("btime ", 0) == 0) return integerFromString(line.substr(6));
    }
    return std::nullopt;
}

std::vector<std::int32_t> pidsAscending(const std::filesystem::path& procRoot) {
    std::vector<std::int32_t> pids;
    std::error_code error;
    for (std::filesystem::directory_iterator it(procRoot, error), end; !error && it != end; it.increment(error)) {
        const auto name = it->path().filename().string();
        // Skips entries such as "self" and "net". The upper bound keeps the cast below from
        // changing the value, and name[0] is read only once the name has parsed as a number.
        if (const auto pid = integerFromString(name); pid && *pid > 0 && *pid <= INT32_MAX && name[0] != '+') {
            pids.push_back(static_cast<std::int32_t>(*pid));
        }
    }
    // Directory order is not guaranteed; sorting is what makes the lowest pid win.
    std::sort(pids.begin(), pids.end());
    return pids;
}

}  // namespace

std::vector<diagnostics::ProcessStatus> probeProcesses(const std::filesystem::path& procRoot) {
    std::vector<diagnostics::ProcessStatus> statuses;
    for (const auto& watched : kWatched) {
        statuses.push_back({std::string(watched.displayName), std::string(watched.bundleId), false, std::nullopt,
                            std::nullopt});
    }
    const auto bootTime = bootTimeSeconds(procRoot);
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    for (const auto pid : pidsAscending(procRoot)) {
        if (std::all_of(statuses.begin(), statuses.end(), [](const auto& s) { return s.isRunning; })) break;
        const auto entry = readProcess(procRoot / std::to_string(pid), pid);
        // A process may end between the listing and this read.
        if (!entry) continue;
        for (std::size_t i = 0; i < std::size(kWatched); ++i) {
            auto& status = statuses[i];
            if (status.isRunning) continue;
            // Either name is enough, so a process whose comm differs is still found by the program
            // name it was started with.
            if (entry->comm != kWatched[i].processName && entry->argv0Name != kWatched[i].processName) continue;
            status.isRunning = true;
            status.pid = entry->pid;
            if (bootTime && entry->startTicks && ticksPerSecond > 0) {
                // Multiplying before dividing keeps the milliseconds: 12345 ticks at 100 per
                // second give 123450 ms. The boot time itself is in whole seconds, so the sum is
                // no finer than that.
                const auto sinceBoot = std::chrono::milliseconds(
                    static_cast<std::int64_t>(*entry->startTicks * 1000 / static_cast<std::uint64_t>(ticksPerSecond)));
                status.launchDate = Clock::TimePoint(std::chrono::seconds(*bootTime)) +
                                    std::chrono::duration_cast<Clock::TimePoint::duration>(sinceBoot);
            }
        }
    }
    return statuses;
}

}  // namespace mevo
