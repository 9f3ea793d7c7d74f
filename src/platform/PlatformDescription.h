#pragma once

#include <filesystem>
#include <string>

namespace mevo {

// "<OS name> <version> (<CPU model>)", e.g. "Debian GNU/Linux 12 (AMD EPYC 7B13)".
std::string platformDescription();
std::string platformDescription(const std::filesystem::path& osRelease, const std::filesystem::path& cpuInfo);

}  // namespace mevo
