#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace mevo {

// A link the payment application opens to answer: "<scheme>://<host>[/path]?<items>".
struct CallbackLink {
    std::string host;
    // Read in link order, percent-decoded only ("+" stays "+"): a later item wins over an
    // earlier one of the same name, and an item without "=" removes it.
    std::map<std::string, std::string> items;

    std::optional<std::string> item(const std::string& name) const;
};

// None when the link has no "://", or an item holds a bad escape or decodes to text that
// is not UTF-8.
std::optional<CallbackLink> parseCallbackLink(std::string_view link);

// The link with the value of every "token" item shown as "***", for log lines.
std::string maskedLink(std::string_view link);

}  // namespace mevo
