/*
 * Builds the two XML texts sent for a contact and judges the text of the service's reply. Both
 * builders join strings by hand and put the caller's values through the same escaping, apart from
 * the key password. The reply check searches lowered text for marks of failure first and marks of
 * success second.
 */
#include "services/cloud/ContactDocuments.h"

#include <array>
#include <string_view>

#include "platform/Unicode.h"

namespace mevo {

std::string contactXmlEscaped(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    // Reading from the source and writing elsewhere keeps the ampersand of an added entity from
    // being escaped again. Bytes of multi-byte UTF-8 characters match no case and pass through.
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

namespace {

std::string optionalElement(const std::string& name, const std::string& value) {
    // A name of blanks alone is trimmed to nothing by userdataXml(), so its element is left out
    // too.
    if (value.empty()) return {};
    return "<" + name + ">" + contactXmlEscaped(value) + "</" + name + ">";
}

}  // namespace

std::string userdataXml(const ContactUserdata& data) {
    // The key password is 8 hexadecimal digits by the time it gets here: nothing to escape.
    return "<data><keypw>" + data.keyPassword + "</keypw><account>" + contactXmlEscaped(data.account) +
           "</account><locationid>" + contactXmlEscaped(data.location) + "</locationid><code>" +
           contactXmlEscaped(data.code) + "</code><userdata>" +
           optionalElement("fieldname", unicode::trimWhiteSpace(data.name.value_or(""))) +
           optionalElement("fieldemail", unicode::trimWhiteSpace(data.email.value_or(""))) + "<fieldagree>" +
           (data.optIn ? "1" : "0") + "</fieldagree></userdata></data>";
}

std::string linkRequestXml(const std::string& account, const std::string& location, const std::string& code,
                           const std::string& elementName, const std::optional<std::string>& value) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<data>\n";
    text += "  <account>" + contactXmlEscaped(account) + "</account>\n";
    text += "  <locationid>" + contactXmlEscaped(location) + "</locationid>\n";
    text += "  <code>" + contactXmlEscaped(code) + "</code>\n";
    if (value && !value->empty()) {
        text += "  <" + elementName + ">" + contactXmlEscaped(*value) + "</" + elementName + ">\n";
    }
    return text + "</data>";
}

bool isGalleryAcceptance(const std::string& body) {
    const std::string lowered = unicode::toLower(body);
    // Written in lower case because they are searched for in lowered text. One of them is enough
    // to reject a reply that also holds an XML declaration.
    static constexpr std::array<std::string_view, 6> kFailureMarks{
        "<status>error", "invalid account", "unauthorized", "access denied", "a php error", "supplied for foreach"};
    for (const auto mark : kFailureMarks) {
        if (lowered.find(mark) != std::string::npos) return false;
    }
    // Text with neither mark, an empty reply included, is no acceptance.
    return lowered.find("<result>") != std::string::npos || lowered.find("<?xml") != std::string::npos;
}

}  // namespace mevo
