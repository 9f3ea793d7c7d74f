/*
 * Answers with the provider's current displays, asked again on each request; without a provider
 * the list is empty rather than an error.
 */
#include "models/DeviceRecords.h"
#include "server/routes/RouteHandlers.h"
#include "state/DisplayProvider.h"

// The screens of this machine.
namespace mevo::routes {

RouteHandler displaysHandler(const RouteContext& context) {
    return BlockingHandler([displays = context.displays](const HTTPRequest&) {
        return HTTPResponse::json(DisplaysResponse{displays ? displays->displays() : std::vector<DisplayInfo>{}});
    });
}

}  // namespace mevo::routes
