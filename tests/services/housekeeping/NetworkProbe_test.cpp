#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/http/HttpClient.h"
#include "services/housekeeping/NetworkProbe.h"
#include "support/FakeHttpServer.h"
#include "support/ProgramProcess.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using diagnostics::NetworkInterface;
using testing::FakeHttpServer;
using testing::FakeReply;

struct Interface {
    std::string name;
    std::string operstate = "up";
    std::string flags = "0x1003";
    int type = 1;
    bool wireless = false;
    bool device = true;
};

// A /proc and /sys pair written by the test.
class FakeNetwork {
public:
    fs::path proc() const { return home_.path() / "proc"; }
    fs::path sys() const { return home_.path() / "sys"; }

    void add(const Interface& interface) {
        const auto folder = sys() / "class" / "net" / interface.name;
        fs::create_directories(folder);
        std::ofstream(folder / "operstate") << interface.operstate << "\n";
        std::ofstream(folder / "flags") << interface.flags << "\n";
        std::ofstream(folder / "type") << interface.type << "\n";
        if (interface.wireless) fs::create_directories(folder / "wireless");
        if (interface.device) fs::create_directories(folder / "device");
    }
    void routes4(const std::vector<std::string>& lines) {
        fs::create_directories(proc() / "net");
        std::ofstream out(proc() / "net" / "route");
        out << "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
        for (const auto& line : lines) out << line << "\n";
    }
    void routes6(const std::vector<std::string>& lines) {
        fs::create_directories(proc() / "net");
        std::ofstream out(proc() / "net" / "ipv6_route");
        for (const auto& line : lines) out << line << "\n";
    }

private:
    testing::TempHome home_;
};

std::string defaultRoute4(const std::string& interface, int metric = 600) {
    return interface + "\t00000000\t0102A8C0\t0003\t0\t0\t" + std::to_string(metric) + "\t00000000\t0\t0\t0";
}
const std::string kSubnetRoute4 = "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0";
const std::string kZero128(32, '0');
std::string defaultRoute6(const std::string& interface, const std::string& flags = "00000003") {
    return kZero128 + " 00 " + kZero128 + " 00 fe800000000000000000000000000001 00000400 00000001 00000000 " + flags +
           " " + interface;
}

TEST(NetworkProbeTest, ADefaultRouteOnAnInterfaceThatIsUpTellsTheLink) {
    struct Case {
        const char* name;
        std::vector<Interface> interfaces;
        std::vector<std::string> routes4;
        std::vector<std::string> routes6;
        std::optional<NetworkInterface> expected;  // none: not connected
    };
    const Case cases[] = {
        {"wi-fi", {{.name = "wlan0", .wireless = true}}, {defaultRoute4("wlan0")}, {}, NetworkInterface::wifi},
        {"ethernet", {{.name = "enp3s0"}}, {defaultRoute4("enp3s0")}, {}, NetworkInterface::wired},
        {"ethernet without a device is virtual", {{.name = "veth1", .device = false}}, {defaultRoute4("veth1")}, {},
         NetworkInterface::other},
        {"mobile by name", {{.name = "wwan0", .flags = "0x1091", .type = 65534, .device = false}},
         {defaultRoute4("wwan0")}, {}, NetworkInterface::cellular},
        {"mobile by type", {{.name = "rmnet0", .type = 519}}, {defaultRoute4("rmnet0")}, {}, NetworkInterface::cellular},
        {"tunnel", {{.name = "tun0", .operstate = "unknown", .flags = "0x1091", .type = 65534, .device = false}},
         {defaultRoute4("tun0")}, {}, NetworkInterface::other},
        {"IPv6 only", {{.name = "eth0"}}, {}, {defaultRoute6("eth0")}, NetworkInterface::wired},
        {"lowest metric wins", {{.name = "eth0"}, {.name = "wlan0", .wireless = true}},
         {defaultRoute4("wlan0", 600), defaultRoute4("eth0", 100)}, {}, NetworkInterface::wired},
        {"a subnet route only", {{.name = "eth0"}}, {kSubnetRoute4}, {}, std::nullopt},
        {"interface down", {{.name = "eth0", .operstate = "down"}}, {defaultRoute4("eth0")}, {}, std::nullopt},
        {"tunnel not up", {{.name = "tun0", .operstate = "unknown", .flags = "0x1090", .type = 65534}},
         {defaultRoute4("tun0")}, {}, std::nullopt},
        {"interface gone", {}, {defaultRoute4("eth0")}, {}, std::nullopt},
        {"unreachable IPv6 default", {{.name = "lo", .operstate = "unknown", .flags = "0x9", .type = 772}}, {},
         {defaultRoute6("lo", "00200200")}, std::nullopt},
        {"a route naming a path", {{.name = "eth0"}}, {defaultRoute4("../net/eth0")}, {}, std::nullopt},
        {"no route tables", {{.name = "eth0"}}, {}, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        FakeNetwork network;
        for (const auto& interface : c.interfaces) network.add(interface);
        if (!c.routes4.empty()) network.routes4(c.routes4);
        if (!c.routes6.empty()) network.routes6(c.routes6);

        const auto link = readLinkState(network.proc(), network.sys());

        EXPECT_EQ(link.connected, c.expected.has_value()) << c.name;
        EXPECT_EQ(link.interface, c.expected.value_or(NetworkInterface::none)) << c.name;
    }
}

TEST(NetworkProbeTest, AnyHttpAnswerMeansTheInternetAnswers) {
    FakeHttpServer fake;
    FakeHttpServer secureFake(true);  // a certificate nobody vouches for
    const testing::ClosedLoopbackPort closed;
    fake.enqueue("HEAD", "/missing", FakeReply::text(404, "no"));
    fake.enqueue("HEAD", "/broken", FakeReply::text(500, "no"));
    fake.enqueue("HEAD", "/moved", FakeReply::redirect(302, fake.url("/target")));
    fake.enqueue("HEAD", "/silent", FakeReply::misbehaving(FakeReply::Fault::stallBeforeHead));
    secureFake.enqueue("HEAD", "/hotspot-detect.html", FakeReply::text(200, "Success"));
    struct Case {
        std::string url;
        bool reachable;
    };
    const Case cases[] = {
        {fake.url("/missing"), true},
        {fake.url("/broken"), true},
        {fake.url("/moved"), true},
        {fake.url("/silent"), false},
        {"http://127.0.0.1:" + std::to_string(closed.port()) + "/hotspot-detect.html", false},
        {secureFake.url("/hotspot-detect.html"), false},
        {"not a url", false},
    };
    http::HttpClient client;
    for (const auto& c : cases) EXPECT_EQ(internetReachable(client, c.url, 300ms), c.reachable) << c.url;

    for (const auto& seen : fake.requests()) {
        EXPECT_EQ(seen.request.method, http::HTTPRequest::Method::HEAD);
        EXPECT_NE(seen.request.path, "/target");  // a redirect is the answer, never followed
    }
    EXPECT_EQ(secureFake.requests().size(), 0u);
    fake.stop();
}

}  // namespace
}  // namespace mevo
