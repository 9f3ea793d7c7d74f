/*
 * Exercises machineSerialNumber with files in a temporary folder for the firmware serial and the
 * machine id, and a lambda for the host name. The expected order is the firmware serial, then a
 * digest keyed by the machine id, then the host name, then the word unknown. Only the last test
 * passes no sources and so asks the real system.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "platform/MachineSerial.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

constexpr const char* kMachineId = "0123456789abcdef0123456789abcdef";
// HMAC-SHA-256 keyed by kMachineId over the application's id, first 16 bytes.
constexpr const char* kMachineIdDigest = "b4abddbb9a7471b7ef42ed0ec861cdb3";

TEST(MachineSerialTest, FallsBackFromFirmwareSerialToKeyedMachineIdToHostName) {
    struct Case {
        const char* name;
        std::optional<std::string> dmi;        // none: no such file
        std::optional<std::string> machineId;  // none: no such file
        std::optional<std::string> host;
        std::string expected;
    };
    // Line ends are dropped and a blank serial counts as none. Placeholder texts match whatever
    // their case, and zeros disqualify a serial only when it holds nothing else: 00000000000 falls
    // through to the digest, while C02000000005 is kept.
    const Case cases[] = {
        {"firmware serial", "C02XK1ABJGH5\n", std::string(kMachineId) + "\n", "venue-pc", "C02XK1ABJGH5"},
        {"blank firmware serial", " \n", std::string(kMachineId) + "\n", "venue-pc", kMachineIdDigest},
        {"no firmware serial", std::nullopt, kMachineId, "venue-pc", kMachineIdDigest},
        {"empty machine id", std::nullopt, "\n", "venue-pc", "venue-pc"},
        {"nothing but the host", std::nullopt, std::nullopt, "venue-pc", "venue-pc"},
        {"empty host name", std::nullopt, std::nullopt, "", "unknown"},
        {"nothing at all", std::nullopt, std::nullopt, std::nullopt, "unknown"},
        {"O.E.M. placeholder", "To Be Filled By O.E.M.\n", kMachineId, "venue-pc", kMachineIdDigest},
        {"default string", "Default string\n", kMachineId, "venue-pc", kMachineIdDigest},
        {"placeholder in capitals", "SYSTEM SERIAL NUMBER", kMachineId, "venue-pc", kMachineIdDigest},
        {"counting digits", "0123456789", std::nullopt, "venue-pc", "venue-pc"},
        {"all zeros", "00000000000\n", kMachineId, "venue-pc", kMachineIdDigest},
        {"a serial holding zeros", "C02000000005", kMachineId, "venue-pc", "C02000000005"},
    };
    for (const auto& c : cases) {
        // A fresh folder for each row, so that a file written for one row cannot be found by a
        // later row that expects it to be missing.
        testing::TempHome dir;
        MachineIdentitySources sources;
        sources.dmiSerial = dir.path() / "product_serial";
        sources.machineId = dir.path() / "machine-id";
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before machineSerialNumber reads it.
        if (c.dmi) std::ofstream(sources.dmiSerial) << *c.dmi;
        if (c.machineId) std::ofstream(sources.machineId) << *c.machineId;
        sources.hostName = [host = c.host] { return host; };
        EXPECT_EQ(machineSerialNumber(sources), c.expected) << c.name;
    }
}

TEST(MachineSerialTest, TheMachineIdNeverLeavesAsItIs) {
    testing::TempHome dir;
    MachineIdentitySources sources;
    // Nothing is written here, so the lookup has to move on to the machine id.
    sources.dmiSerial = dir.path() / "absent";
    sources.machineId = dir.path() / "machine-id";
    std::ofstream(sources.machineId) << kMachineId << "\n";
    const auto serial = machineSerialNumber(sources);
    EXPECT_EQ(serial.find(kMachineId), std::string::npos);
    // The first eight digits are searched for as well, so a shortened machine id fails the test
    // just as the whole one does.
    EXPECT_EQ(serial.find(std::string(kMachineId).substr(0, 8)), std::string::npos);
    // Stable: the same machine gives the same serial every time.
    EXPECT_EQ(machineSerialNumber(sources), serial);
}

TEST(MachineSerialTest, TheSystemAnswersSomethingNotEmpty) {
    EXPECT_FALSE(machineSerialNumber().empty());
}

}  // namespace
}  // namespace mevo
