// Router.match over the kiosk API's 64 routes: the first row, the last row, a row with a
// path parameter, and a request no route takes (every route is tried).
#include <benchmark/benchmark.h>

#include "server/http/Router.h"
#include "server/routes/RouteContext.h"
#include "server/routes/RouteTable.h"

namespace {

const mevo::http::Router& kioskRouter() {
    static const mevo::http::Router router = [] {
        mevo::http::Router filled;
        mevo::routes::registerRoutes(filled, mevo::routes::RouteContext{});
        return filled;
    }();
    return router;
}

void matchOne(benchmark::State& state, mevo::http::HTTPRequest::Method method, const char* path) {
    const auto& router = kioskRouter();
    mevo::http::HTTPRequest request;
    request.method = method;
    request.path = path;
    for (auto _ : state) {
        auto match = router.match(request);
        benchmark::DoNotOptimize(match);
    }
}

}  // namespace

BENCHMARK_CAPTURE(matchOne, first, mevo::http::HTTPRequest::Method::GET, "/status");
BENCHMARK_CAPTURE(matchOne, last, mevo::http::HTTPRequest::Method::GET, "/receipt/printers");
BENCHMARK_CAPTURE(matchOne, parameter, mevo::http::HTTPRequest::Method::POST, "/payments/ref-123/cancel");
BENCHMARK_CAPTURE(matchOne, noMatch, mevo::http::HTTPRequest::Method::GET, "/no/such/route");

BENCHMARK_MAIN();
