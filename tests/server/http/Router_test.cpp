/*
 * Checks which route Router picks for a method and path, and what the winning pattern captures.
 * Paths are split at slashes with empty pieces dropped, then compared piece by piece with each
 * pattern, and the first registered route that fits wins. Handlers that answer with their own name
 * make the winner visible from outside.
 */
#include <gtest/gtest.h>

#include <string>

#include "server/http/Router.h"

namespace mevo {
namespace {

using namespace mevo::http;

using Method = HTTPRequest::Method;

HTTPRequest request(Method method, std::string path) {
    HTTPRequest r;
    r.method = method;
    r.path = std::move(path);
    return r;
}

// Answers with its own name, so a match shows which route won.
BlockingHandler named(std::string name) {
    // The name is captured by copy because the handler lives on in the router after this call. The
    // response is built with error() because its text lands in the body's "error" field, where
    // winner() reads it.
    return [name](const HTTPRequest&) { return HTTPResponse::error(name, 200); };
}

// Gives "none" when no route matches and "unanswered" when a route matches but its handler sends
// nothing. The sink writes to a local variable, so this works only because the handler answers
// before it returns.
std::string winner(const Router& router, Method method, const std::string& path) {
    const auto match = router.match(request(method, path));
    if (!match) return "none";
    std::string answer = "unanswered";
    match->route->handler(request(method, path), Reply([&](HTTPResponse response) { answer = nlohmann::json::parse(*response.body)["error"]; }, "test"));
    return answer;
}

TEST(RouterTest, LookupTable) {
    Router router;
    router.add(Method::GET, "/status", named("status"));
    router.add(Method::GET, "/images/{id}/thumbnail", named("thumbnail"));
    router.add(Method::GET, "/images/{id}", named("image"));
    // Two pieces starting with "images" already fit the route above, so this one cannot win for
    // GET.
    router.add(Method::GET, "/images/browse", named("browse, shadowed"));
    router.add(Method::POST, "/jobs", named("jobs"));

    struct Case {
        Method method;
        const char* path;
        const char* expected;
    };
    // Matching is case-sensitive and HEAD does not fall back to GET. "/images//thumbnail" becomes
    // the two pieces "images" and "thumbnail", so it fits "/images/{id}" with "thumbnail" as the
    // id, not the three-piece pattern.
    const Case cases[] = {
        {Method::GET, "/status", "status"},
        {Method::GET, "/status/", "status"},
        {Method::GET, "//status", "status"},
        {Method::GET, "status", "status"},
        {Method::GET, "/Status", "none"},
        {Method::GET, "/", "none"},
        {Method::GET, "", "none"},
        {Method::HEAD, "/status", "none"},
        {Method::OPTIONS, "/status", "none"},
        {Method::POST, "/status", "none"},
        {Method::GET, "/jobs", "none"},
        {Method::POST, "/jobs", "jobs"},
        {Method::GET, "/images/abc123/thumbnail", "thumbnail"},
        {Method::GET, "/images//thumbnail", "image"},      // an empty piece is dropped, never a parameter
        {Method::GET, "/images/a/b/thumbnail", "none"},    // a decoded slash adds a piece
        {Method::GET, "/images/browse", "image"},          // first registered wins
        {Method::GET, "/status/extra", "none"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(winner(router, c.method, c.path), c.expected) << toString(c.method) << " " << c.path;
    }
}

TEST(RouterTest, PatternsCaptureParameters) {
    const RoutePattern pattern("/images/{id}/thumbnail");
    ASSERT_EQ(pattern.segments().size(), 3u);
    EXPECT_EQ(pattern.segments()[1], RoutePattern::Segment(RoutePattern::Parameter{"id"}));
    EXPECT_EQ(pattern.match("/images/abc123/thumbnail"), (std::map<std::string, std::string>{{"id", "abc123"}}));
    // An empty map is a match without parameters, which differs from no match at all.
    EXPECT_EQ(RoutePattern("/status").match("/status"), (std::map<std::string, std::string>{}));
    // A repeated name keeps the later piece: "x" is stored first, then replaced by "y".
    EXPECT_EQ(RoutePattern("/{a}/{a}").match("/x/y"), (std::map<std::string, std::string>{{"a", "y"}}));
    // "/" has no pieces, and a parameter needs one, so it cannot capture an empty value.
    EXPECT_FALSE(RoutePattern("/{a}").match("/"));
    // "{" alone or "{x" is literal text.
    EXPECT_TRUE(RoutePattern("/{x").match("/{x"));
    EXPECT_FALSE(RoutePattern("/{x").match("/y"));
}

TEST(RouterTest, MatchFillsParametersForTheHandler) {
    Router router;
    router.add(Method::GET, "/analytics/code/{code}", named("code"));
    const auto match = router.match(request(Method::GET, "/analytics/code/ABC 1"));
    ASSERT_TRUE(match);
    // The space survives, since only slashes separate pieces.
    EXPECT_EQ(match->parameters.at("code"), "ABC 1");
}

TEST(RouterTest, PathSegments) {
    EXPECT_EQ(pathSegments("//a///b/"), (std::vector<std::string_view>{"a", "b"}));
    EXPECT_TRUE(pathSegments("/").empty());
    EXPECT_TRUE(pathSegments("").empty());
}

}  // namespace
}  // namespace mevo
