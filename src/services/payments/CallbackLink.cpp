/*
 * Takes apart the links a payment application opens and renders them for logs. parseCallbackLink
 * and maskedLink both cut the link with splitLink and walk its query with forEachItem, so they
 * agree on where each item starts and ends. Parsing gives up on the whole link at one bad item,
 * while masking takes any text and changes nothing but the hidden values. The pieces in between
 * are views into the caller's text, which must stay alive during the call.
 */
#include "services/payments/CallbackLink.h"

#include "platform/http/PercentEncoding.h"

namespace mevo {

namespace {

struct LinkParts {
    std::string_view beforeQuery;  // scheme, host and path
    std::optional<std::string_view> query;
    std::string_view fragment;  // with its "#", or empty
};

LinkParts splitLink(std::string_view link) {
    LinkParts parts;
    const auto hash = link.find('#');
    if (hash != std::string_view::npos) {
        parts.fragment = link.substr(hash);
        link = link.substr(0, hash);
    }
    const auto question = link.find('?');
    parts.beforeQuery = link.substr(0, question);
    if (question != std::string_view::npos) parts.query = link.substr(question + 1);
    return parts;
}

// Empty pieces are visited too: "a=1&&b=2" gives "a=1", "" and "b=2", and an empty query gives one
// empty piece.
template <typename Visit>
void forEachItem(std::string_view query, Visit&& visit) {
    while (true) {
        const auto amp = query.find('&');
        visit(query.substr(0, amp));
        if (amp == std::string_view::npos) return;
        query.remove_prefix(amp + 1);
    }
}

}  // namespace

std::optional<std::string> CallbackLink::item(const std::string& name) const {
    const auto it = items.find(name);
    if (it == items.end()) return std::nullopt;
    return it->second;
}

std::optional<CallbackLink> parseCallbackLink(std::string_view link) {
    const auto parts = splitLink(link);
    const auto schemeEnd = parts.beforeQuery.find("://");
    if (schemeEnd == std::string_view::npos) return std::nullopt;
    const auto authority = parts.beforeQuery.substr(schemeEnd + 3);
    CallbackLink parsed;
    parsed.host = std::string(authority.substr(0, authority.find('/')));
    if (!parts.query) return parsed;

    bool valid = true;
    forEachItem(*parts.query, [&](std::string_view piece) {
        // The walk cannot be stopped early, so after a bad item the remaining pieces are passed
        // over here.
        if (!valid || piece.empty()) return;
        // Splitting at the first "=" before decoding keeps later ones in the value: "x=a=b" gives
        // "a=b", and an escaped "%3D" never splits.
        const auto equals = piece.find('=');
        const auto name = http::percentDecode(piece.substr(0, equals));
        if (!name) {
            valid = false;
            return;
        }
        if (equals == std::string_view::npos) {
            parsed.items.erase(*name);
            return;
        }
        auto value = http::percentDecode(piece.substr(equals + 1));
        if (!value) {
            valid = false;
            return;
        }
        parsed.items.insert_or_assign(*name, std::move(*value));
    });
    if (!valid) return std::nullopt;
    return parsed;
}

std::string maskedLink(std::string_view link) {
    const auto parts = splitLink(link);
    std::string out(parts.beforeQuery);
    if (parts.query) {
        out += '?';
        bool first = true;
        forEachItem(*parts.query, [&](std::string_view piece) {
            if (!first) out += '&';
            first = false;
            const auto equals = piece.find('=');
            const auto rawName = piece.substr(0, equals);
            // An escaped name ("%74oken") still names the token; one that does not decode is
            // masked too, since the reader's view of it is unknown.
            const auto name = http::percentDecode(rawName);
            // Without "=" there is no value to hide, so the piece is copied as it stands.
            if (equals != std::string_view::npos && (!name || *name == "token")) {
                out.append(rawName);
                out += "=***";
            } else {
                out.append(piece);
            }
        });
    }
    out.append(parts.fragment);
    return out;
}

}  // namespace mevo
