/*
 * Recognises temp names by their shape alone, without touching the disk. isOwnTempName tries the
 * atomic-write form first, then looks for a "copy" or "zip" marker with digits behind it. Each
 * form needs at least one character between the leading dot and the suffix.
 */
#include "platform/TempNames.h"

#include <algorithm>
#include <cctype>

namespace mevo {
namespace {

bool isDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

bool isAlphanumeric(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// "." + a name + "." + `purpose` + "-" + what `tail` accepts.
template <typename Tail>
bool hasPurpose(std::string_view name, std::string_view purpose, Tail tail) {
    if (!name.starts_with('.')) return false;
    const std::string marker = "." + std::string(purpose) + "-";
    // The last marker counts, as the name itself may contain one. In ".a.zip-7" it is at 2; in
    // "..zip-7" it is at 1, which leaves no name.
    const auto at = name.rfind(marker);
    return at != std::string_view::npos && at > 1 && tail(name.substr(at + marker.size()));
}

}  // namespace

bool isAtomicWriteTempName(std::string_view name) {
    constexpr std::size_t kSuffix = 7;  // "." and six random characters
    // The shortest match has 9 characters, such as ".a.Xy12Zq".
    if (name.size() < 2 + kSuffix || name.front() != '.') return false;
    const auto suffix = name.substr(name.size() - kSuffix);
    return suffix.front() == '.' && isAlphanumeric(suffix.substr(1));
}

bool isOwnTempName(std::string_view name) {
    if (isAtomicWriteTempName(name)) return true;
    const bool copy = hasPurpose(name, "copy", [](std::string_view tail) {
        // "12-3" passes; "12-3-4" fails because "3-4" is not all digits.
        const auto dash = tail.find('-');
        return dash != std::string_view::npos && isDigits(tail.substr(0, dash)) && isDigits(tail.substr(dash + 1));
    });
    return copy || hasPurpose(name, "zip", isDigits);
}

}  // namespace mevo
