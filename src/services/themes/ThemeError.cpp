/*
 * Pairs a fixed sentence for people with the bare name or reason, so a caller can use detail()
 * without taking what() apart.
 */
#include "services/themes/ThemeError.h"

#include "platform/Log.h"

namespace mevo {

ThemeError ThemeError::invalidName(const std::string& name) {
    // Escaped as a log line is: a NUL would end the description where it stands.
    return {Kind::invalidName, name,
            "Invalid theme name '" + Logger::escapeLine(name) + "'. Use letters, digits, hyphen, or underscore only."};
}

ThemeError ThemeError::themeNotFound(const std::string& name) {
    return {Kind::themeNotFound, name, "Theme '" + name + "' not found."};
}

ThemeError ThemeError::nameAlreadyExists(const std::string& name) {
    return {Kind::nameAlreadyExists, name, "A theme named '" + name + "' already exists."};
}

// Callers pass the bare reason, since the prefix is added here: "cannot read theme.json" becomes
// "Failed to read theme data: cannot read theme.json".
ThemeError ThemeError::readFailed(const std::string& reason) {
    return {Kind::readFailed, reason, "Failed to read theme data: " + reason};
}

ThemeError ThemeError::writeFailed(const std::string& reason) {
    return {Kind::writeFailed, reason, "Failed to write theme data: " + reason};
}

}  // namespace mevo
