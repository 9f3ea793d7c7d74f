/*
 * Posts mail domains to /domain-hit and checks both the reply, a list of domains sorted by use,
 * and the counts kept in the settings. The requests are written out as raw HTTP by hit(), and
 * sortedDomains() reads the order from the reply. Counts build up within one test's server, so the
 * order of posts decides the expected ranking.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "server/routes/RouteTestServer.h"
#include "state/MailDomainLists.h"

namespace mevo::testing {
namespace {

using nlohmann::json;

// A null body sends no Content-Length header at all, while an empty string would send a length of
// 0. A missing reply throws, which fails the calling test instead of reading an empty optional.
ParsedReply hit(const RouteTestServer& server, const std::optional<std::string>& body) {
    std::string request = "POST /domain-hit HTTP/1.1\r\nHost: x\r\n";
    if (body) request += "Content-Length: " + std::to_string(body->size()) + "\r\n";
    auto reply = server.send(request + "\r\n" + body.value_or(""));
    if (!reply) throw std::runtime_error("no reply");
    return *reply;
}

std::vector<std::string> sortedDomains(const ParsedReply& reply) {
    return json::parse(reply.body).at("sortedDomains").get<std::vector<std::string>>();
}

TEST(DomainHitRouteTest, RefusesPayloadsWithoutADomain) {
    RouteTestServer server;
    for (const std::optional<std::string>& body : {std::optional<std::string>(), std::optional<std::string>("{"),
                                                  std::optional<std::string>("{}"),
                                                  std::optional<std::string>(R"({"domain": ""})"),
                                                  std::optional<std::string>(R"({"domain": 5})")}) {
        const auto reply = hit(server, body);
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(json::parse(reply.body), json({{"error", "Invalid domain-hit payload"}}));
    }
}

TEST(DomainHitRouteTest, CountsOnlyExactEntriesAndOrdersByCountThenListOrder) {
    RouteTestServer server;
    const auto& us = mailDomainList("us");
    // Neither another letter case nor a missing @ matches an entry: the reply is still the
    // untouched list, and no count is stored.
    EXPECT_EQ(sortedDomains(hit(server, json({{"domain", "@GMAIL.COM"}}).dump())), us);
    EXPECT_EQ(sortedDomains(hit(server, json({{"domain", "gmail.com"}}).dump())), us);
    EXPECT_TRUE(server.settings->domainHitCounts().empty());

    hit(server, json({{"domain", us[5]}}).dump());
    hit(server, json({{"domain", us[9]}}).dump());
    // Entry 9 now has two hits and entry 5 has one, so 9 leads although it stands later in the
    // list.
    const auto order = sortedDomains(hit(server, json({{"domain", us[9]}}).dump()));
    ASSERT_EQ(order.size(), us.size());
    EXPECT_EQ(order[0], us[9]);
    EXPECT_EQ(order[1], us[5]);
    EXPECT_EQ(order[2], us[0]);  // the rest keep the list's order
    EXPECT_EQ(order[3], us[1]);
}

TEST(DomainHitRouteTest, ConcurrentHitsAreNeverLost) {
    RouteTestServer server({.workerThreads = 8});
    const std::string body = json({{"domain", "@icloud.com"}}).dump();
    std::vector<std::thread> kiosks;
    std::atomic<int> answered = 0;
    // Fifty threads raise one counter across eight workers; an unguarded read and write back would
    // leave it below 50.
    for (int i = 0; i < 50; ++i) {
        kiosks.emplace_back([&] {
            const auto reply = server.send("POST /domain-hit HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) +
                                           "\r\n\r\n" + body);
            if (reply && reply->status == 200) ++answered;
        });
    }
    for (auto& kiosk : kiosks) kiosk.join();
    EXPECT_EQ(answered.load(), 50);
    EXPECT_EQ(server.settings->domainHitCounts().at("@icloud.com"), 50);
}

}  // namespace
}  // namespace mevo::testing
