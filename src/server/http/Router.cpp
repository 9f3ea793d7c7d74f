/*
 * Keeps the routes in the order they were added and returns the first whose method and pattern fit
 * a request. Each handler form is stored as a ParkedHandler: the blocking ones are wrapped by
 * answering(), and the other Route fields record how the route was registered.
 */
#include "server/http/Router.h"

#include <algorithm>

#include "platform/PlainText.h"

namespace mevo::http {

std::vector<std::string_view> pathSegments(std::string_view path) { return splitDroppingEmpty(path, '/'); }

RoutePattern::RoutePattern(std::string_view text) {
    for (const auto piece : pathSegments(text)) {
        // "{id}" has size 4, so substr(1, 2) names the parameter "id"; "{id" without the closing
        // brace stays a literal.
        if (piece.size() >= 2 && piece.front() == '{' && piece.back() == '}') {
            segments_.emplace_back(Parameter{std::string(piece.substr(1, piece.size() - 2))});
        } else {
            segments_.emplace_back(Literal{std::string(piece)});
        }
    }
}

std::optional<std::map<std::string, std::string>> RoutePattern::match(std::string_view path) const {
    return match(pathSegments(path));
}

std::optional<std::map<std::string, std::string>> RoutePattern::match(const std::vector<std::string_view>& pieces) const {
    // No pattern covers a variable number of segments: "/items/{id}" takes "/items/7" and gives id
    // = "7", but refuses "/items/7/x".
    if (pieces.size() != segments_.size()) return std::nullopt;
    std::map<std::string, std::string> parameters;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (const auto* literal = std::get_if<Literal>(&segments_[i])) {
            if (literal->text != pieces[i]) return std::nullopt;
        } else {
            parameters[std::get<Parameter>(segments_[i]).name] = std::string(pieces[i]);
        }
    }
    return parameters;
}

namespace {

// Turns a returning handler into one that fires its Reply. If the sink itself throws, the reply is
// already claimed, so the fail() in the catch does nothing.
ParkedHandler answering(BlockingHandler handler) {
    return [handler = std::move(handler)](const HTTPRequest& request, Reply reply) {
        try {
            reply(handler(request));
        } catch (...) {
            reply.fail(std::current_exception());
        }
    };
}

}  // namespace

void Router::add(HTTPRequest::Method method, std::string_view pattern, BlockingHandler handler) {
    routes_.push_back(Route{method, RoutePattern(pattern), answering(std::move(handler))});
}

void Router::addQuick(HTTPRequest::Method method, std::string_view pattern, QuickHandler handler) {
    routes_.push_back(Route{method, RoutePattern(pattern), answering(std::move(handler.handler)), true});
}

void Router::addShortcut(HTTPRequest::Method method, std::string_view pattern, ShortcutHandler handler) {
    routes_.push_back(
        Route{method, RoutePattern(pattern), answering(std::move(handler.handler)), false, false,
              std::move(handler.fromMemory)});
}

void Router::addParked(HTTPRequest::Method method, std::string_view pattern, ParkedHandler handler) {
    routes_.push_back(Route{method, RoutePattern(pattern), std::move(handler), false, true});
}

void Router::addQuickParked(HTTPRequest::Method method, std::string_view pattern, QuickParkedHandler handler) {
    // A limit of 0 is stored as 1 and 4096 stays 4096, so this field is never zero for a route
    // added here.
    routes_.push_back(Route{method, RoutePattern(pattern), std::move(handler.handler), false, true, {},
                            std::max<std::size_t>(1, handler.mostBodyBytes)});
}

// Earlier routes win: "/items/{id}" added before "/items/new" also takes "/items/new". The path is
// split once for the whole search, and the Match points at the stored route, not at a copy.
std::optional<Router::Match> Router::match(const HTTPRequest& request) const {
    const auto pieces = pathSegments(request.path);
    for (const auto& route : routes_) {
        if (route.method != request.method) continue;
        if (auto parameters = route.pattern.match(pieces)) return Match{&route, std::move(*parameters)};
    }
    return std::nullopt;
}

}  // namespace mevo::http
