#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "services/credentials/CredentialSet.h"

namespace mevo {

// The text between the first "<tag>" and the next "</tag>" after it, trimmed of white
// space and line breaks; none when either is missing or nothing is left. Letter case
// matters, entities and CDATA stay as written, a tag with attributes does not match.
std::optional<std::string> extractTag(std::string_view tag, std::string_view text);

// "Credentials_Main_Hall.xml" -> "Main_Hall": the stem's pieces after the first "_".
std::string setNameFromFileName(std::string_view fileName);

// Whether a file name is one of a credentials file: "credentials*.xml" or "*.txt", any case.
bool isCredentialsFileName(std::string_view fileName);

// A location from a credentials file: only letters, marks, numbers and hyphens, and eight
// user-perceived characters without the hyphens.
bool isValidLocation(std::string_view location);

// A location typed by staff: the trimmed text when its letters and numbers (hyphens and
// anything else left out) are eight characters, else "".
std::string normalizedLocation(std::string_view typed);

// The set a credentials file's text describes, named `name`; none when the text is not
// UTF-8, lacks "<credentials>", has no complete pipeline or holds a bad location.
std::optional<CredentialSet> parseCredentialsText(std::string_view text, const std::string& name);

}  // namespace mevo
