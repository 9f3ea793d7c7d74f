/*
 * Turns the text of an instant or UUID in a JSON record into a checked value, and an instant back
 * into text. Both readers fetch a required string first and throw wire::ReadError with the key
 * when its form is wrong.
 */
#include "models/ThemeFileFields.h"

#include "platform/DateFormat.h"
#include "platform/InternetDateTime.h"

namespace mevo::themefile {
namespace {

bool isUuid(const std::string& text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        // Positions 8, 13, 18 and 23 must hold a hyphen and the others a hex digit; the UUID's
        // version digit is not checked.
        if (hyphen ? c != '-' : !hex) return false;
    }
    return true;
}

}  // namespace

Clock::TimePoint readInstant(const wire::ObjectReader& in, const char* key) {
    const auto text = in.required<std::string>(key);
    const auto time = parseIso8601Utc(text);
    if (!time) throw wire::ReadError(wire::ReadError::Kind::wrongFormat, key);
    return *time;
}

std::string readUuid(const wire::ObjectReader& in, const char* key) {
    auto text = in.required<std::string>(key);
    if (!isUuid(text)) throw wire::ReadError(wire::ReadError::Kind::wrongFormat, key);
    // Only a to f can be lower case here, since isUuid has already refused other letters.
    for (auto& c : text) {
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::string instantText(Clock::TimePoint time) { return iso8601Formatter().format(time); }

}  // namespace mevo::themefile
