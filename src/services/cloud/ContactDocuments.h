#pragma once

#include <optional>
#include <string>

namespace mevo {

// The XML documents a contact is uploaded with. Values are escaped for &, <, > and " only:
// the gallery service reads apostrophes as they are.
std::string contactXmlEscaped(const std::string& text);

struct ContactUserdata {
    std::string keyPassword;
    std::string account;
    std::string location;
    std::string code;
    std::optional<std::string> email;
    std::optional<std::string> name;
    bool optIn = false;
};

// One line, no declaration: the guest's details and consent.
std::string userdataXml(const ContactUserdata& data);

// The e-mail or text-message link request; `elementName` is "email" or "mobilenumber" and
// `value` is used exactly as stored.
std::string linkRequestXml(const std::string& account, const std::string& location, const std::string& code,
                           const std::string& elementName, const std::optional<std::string>& value);

// Whether a 2xx reply's text is an acceptance by the gallery service.
bool isGalleryAcceptance(const std::string& body);

}  // namespace mevo
