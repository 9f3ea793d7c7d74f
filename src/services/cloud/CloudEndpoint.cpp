/*
 * Joins a base address and a path as text, dropping the base's trailing slashes, and gives the
 * result only if it parses.
 */
#include "services/cloud/CloudEndpoint.h"

#include "platform/http/HttpUrl.h"

namespace mevo {

std::optional<std::string> cloudEndpoint(const std::optional<std::string>& base, std::string_view path) {
    if (!base || base->empty()) return std::nullopt;
    std::string text = *base;
    while (!text.empty() && text.back() == '/') text.pop_back();
    text += path;
    if (!http::parseHttpUrl(text)) return std::nullopt;
    return text;
}

}  // namespace mevo
