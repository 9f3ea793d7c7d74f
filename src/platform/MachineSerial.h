#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace mevo {

// Where the machine's identity is read; tests point these at files of their own.
struct MachineIdentitySources {
    std::filesystem::path dmiSerial = "/sys/class/dmi/id/product_serial";
    std::filesystem::path machineId = "/etc/machine-id";
    // The host's name, none when it has none.
    std::function<std::optional<std::string>()> hostName = systemHostName;

    static std::optional<std::string> systemHostName();
};

// The machine's serial number as outside services know it: the firmware's serial when it
// can be read and is not blank; else a digest keyed by /etc/machine-id (which must never
// leave the machine as it is: other programs key their own secrets off it); else the host
// name; else "unknown".
std::string machineSerialNumber(const MachineIdentitySources& sources = MachineIdentitySources());

}  // namespace mevo
