/*
 * Runs isLoopbackAddress over one table of address strings: IPv4 and IPv6 literals, zone suffixes,
 * a host name and an absent address.
 */
#include <gtest/gtest.h>

#include "platform/LoopbackAddress.h"

namespace mevo {
namespace {

TEST(LoopbackAddressTest, Table) {
    struct Case {
        std::optional<std::string> address;
        bool loopback;
    };
    // A zone after % is ignored, so ::1%lo0 counts, yet %lo0 alone leaves no address. The
    // IPv4-mapped form and the name localhost are both refused.
    const Case cases[] = {
        {"127.0.0.1", true},      {"127.10.20.30", true},     {"::1", true},           {"::1%lo0", true},
        {"%lo0", false},          {"127.0.0.1%", true},       {"", false},             {std::nullopt, false},
        {"::ffff:127.0.0.1", false}, {"fe80::1%en0", false}, {"192.168.0.2", false}, {"::2", false},
        {"localhost", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isLoopbackAddress(c.address), c.loopback) << c.address.value_or("(none)");
    }
}

}  // namespace
}  // namespace mevo
