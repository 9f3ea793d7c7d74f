#pragma once

// The real kiosk server over a real kiosk.db under its temp home, for the routes that keep
// their data in the database. Rows are read and seeded from outside with the sqlite3 tool.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "server/routes/RouteTestServer.h"
#include "services/database/DatabaseService.h"
#include "support/SqliteTool.h"

namespace mevo::testing {

inline RouteTestServer::Options withDatabase(RouteTestServer::Options options = {}) {
    options.services = [](RouteTestServer& server) {
        server.context.database = std::make_shared<DatabaseService>(server.home.paths());
    };
    return options;
}

class DatabaseRouteTest : public ::testing::Test {
protected:
    DatabaseService& database() { return *server.context.database; }

    // A POST with `body` and its Content-Length; without a body, no Content-Length at all.
    std::optional<ParsedReply> post(const std::string& path, const std::optional<std::string>& body) const {
        if (!body) return server.send("POST " + path + " HTTP/1.1\r\nHost: x\r\n\r\n");
        return server.send("POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(body->size()) +
                           "\r\n\r\n" + *body);
    }
    std::optional<ParsedReply> post(const std::string& path, const nlohmann::json& body) const {
        return post(path, std::optional<std::string>(body.dump()));
    }

    // The sqlite3 tool's output with the final line break removed.
    std::string query(const std::string& sql) const {
        auto output = sqliteQuery(server.home.paths().databaseFile(), sql);
        if (!output.empty() && output.back() == '\n') output.pop_back();
        return output;
    }

    static nlohmann::json bodyOf(const ParsedReply& reply) { return nlohmann::json::parse(reply.body); }
    static std::string errorOf(const ParsedReply& reply) { return bodyOf(reply).at("error"); }

    RouteTestServer server{withDatabase()};
};

}  // namespace mevo::testing
