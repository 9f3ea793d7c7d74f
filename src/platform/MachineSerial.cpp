#include "platform/MachineSerial.h"

#include <unistd.h>

#include <fstream>
#include <string_view>

#include "platform/AppPaths.h"
#include "platform/Crypto.h"

namespace mevo {
namespace {

// Small system files only; anything past this is not an identifier.
constexpr std::size_t kMaxIdentifierBytes = 256;

std::optional<std::string> trimmedFileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(kMaxIdentifierBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::nullopt;
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// What board makers leave in the serial field when they set none: no machine's own number.
bool isPlaceholderSerial(const std::string& serial) {
    static constexpr std::string_view kPlaceholders[] = {
        "to be filled by o.e.m.", "to be filled by oem", "default string", "system serial number",
        "not specified", "not applicable", "none", "n/a", "0123456789", "123456789", "serial number",
        "chassis serial number", "xxxxxxxxxx", "oem", "o.e.m.",
    };
    std::string folded;
    for (const char c : serial) folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const auto placeholder : kPlaceholders) {
        if (folded == placeholder) return true;
    }
    // All zeros, all "F"s, all one character: a blank someone filled.
    return folded.find_first_not_of(folded.front()) == std::string::npos;
}

}  // namespace

std::optional<std::string> MachineIdentitySources::systemHostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof(name) - 1) != 0 || name[0] == '\0') return std::nullopt;
    return std::string(name);
}

std::string machineSerialNumber(const MachineIdentitySources& sources) {
    if (auto serial = trimmedFileText(sources.dmiSerial); serial && !isPlaceholderSerial(*serial)) return *serial;
    if (const auto machineId = trimmedFileText(sources.machineId)) {
        // Keyed by the machine id over this application's name, as systemd derives its
        // application-specific ids: stable per machine, telling nothing of the id itself.
        // Half the digest: as long as the id it stands for.
        const auto digest = hmacSha256(*machineId, kBundleIdentifier);
        return hexLower(digest.data(), digest.size() / 2);
    }
    if (const auto host = sources.hostName ? sources.hostName() : std::nullopt; host && !host->empty()) return *host;
    return "unknown";
}

}  // namespace mevo
