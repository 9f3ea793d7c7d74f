/*
 * Builds a one-line description of the system from two text files, scanning each line by line; an
 * unreadable file leaves the fallback words in place instead of failing.
 */
#include <fstream>
#include <string>

#include "platform/PlainText.h"
#include "platform/PlatformDescription.h"

namespace mevo {
namespace {

std::string unquote(std::string value) {
    // The size check keeps a lone quote from counting as both opening and closing mark.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

}  // namespace

std::string platformDescription(const std::filesystem::path& osRelease, const std::filesystem::path& cpuInfo) {
    std::string name = "Linux";
    std::string version;
    if (std::ifstream in(osRelease); in) {
        for (std::string line; std::getline(in, line);) {
            // rfind at position 0 matches only at the line's start, so PRETTY_NAME= is not taken
            // for NAME=.
            if (line.rfind("NAME=", 0) == 0) name = unquote(line.substr(5));
            if (line.rfind("VERSION_ID=", 0) == 0) version = unquote(line.substr(11));
        }
    }
    std::string cpu;
    if (std::ifstream in(cpuInfo); in) {
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("model name", 0) == 0) {
                if (const auto colon = line.find(':'); colon != std::string::npos) {
                    cpu = trimSpacesAndTabs(std::string_view(line).substr(colon + 1));
                }
                // The first such line decides, even when it has no colon.
                break;
            }
        }
    }
    if (cpu.empty()) cpu = "Unknown";
    std::string description = name;
    if (!version.empty()) description += " " + version;
    return description + " (" + cpu + ")";
}

std::string platformDescription() { return platformDescription("/etc/os-release", "/proc/cpuinfo"); }

}  // namespace mevo
