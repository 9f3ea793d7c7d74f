// The staff dashboard page. The authentication gate serves it to the machine itself only;
// the page then reads the kiosk API of the same server.
#include "server/routes/DashboardPage.h"
#include "server/routes/RouteHandlers.h"
#include "server/routes/RouteReplies.h"

namespace mevo::routes {

RouteHandler dashboardHandler(const RouteContext&) {
    // The page declares its own charset, so the plain type is enough.
    return BlockingHandler([](const HTTPRequest&) { return rawReply(std::string(dashboardPage()), "text/html"); });
}

}  // namespace mevo::routes
