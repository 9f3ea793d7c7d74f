// RemotePrintCode::redact and its two patterns: every remote-print log line and stored error
// text passes through here.
#include <algorithm>
#include <vector>

#include "models/RemotePrintCode.h"
#include "platform/Unicode.h"
#include "platform/UnicodePattern.h"

namespace mevo {
namespace {

// Only ASCII letters and digits stay: how a form or query may carry the code as typed.
std::string percentEncodedKeepingAlphanumerics(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // char may be signed, and a negative value would give a wrong index in the shift below. As
        // unsigned, both halves of the byte stay within 0 to 15: a dash, 0x2D, becomes "%2D".
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::string maskEverySpelling(std::string text, std::string_view code) {
    const std::string mask = RemotePrintCode::masked(code);
    std::vector<std::string> variants = {std::string(code), RemotePrintCode::storedForm(code),
                                         RemotePrintCode::format(code), percentEncodedKeepingAlphanumerics(code)};
    // Longest first: a shorter spelling may be part of a longer one, and replacing it early would
    // leave the rest of the longer one in the text.
    std::sort(variants.begin(), variants.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    for (const auto& variant : variants) {
        if (variant.empty()) continue;
        const unicode::Pattern spelling(variant, unicode::Pattern::caseInsensitive | unicode::Pattern::literal);
        text = spelling.replaceAll(text, [&](std::string_view) { return mask; });
    }
    return text;
}

}  // namespace

// The value runs up to the next "&", white space, quote or angle bracket. It may be empty, so a
// bare "locationcode=" matches too.
const unicode::Pattern& RemotePrintCode::locationCodePattern() {
    static const unicode::Pattern pattern(R"((locationcode=)[^&\s"'<>]*)", unicode::Pattern::caseInsensitive);
    return pattern;
}

// Any letter or digit is accepted after the prefix, not just the code alphabet, so a code mistyped
// with an O is matched as well.
const unicode::Pattern& RemotePrintCode::stationCodePattern() {
    static const unicode::Pattern pattern(
        R"(\bQ[ \u00A0\u2010-\u2015\u2212-]*K(?:[ \u00A0\u2010-\u2015\u2212-]*[0-9A-Z]){24}\b)",
        unicode::Pattern::caseInsensitive);
    return pattern;
}

std::string RemotePrintCode::redact(std::string_view text, std::string_view code) {
    // The repair comes before the patterns run, so they work on valid UTF-8.
    std::string out = unicode::repairUtf8(text);
    // An empty or partial code is not searched for, since its few characters could turn up in
    // unrelated text.
    if (validate(code) == Validity::valid) out = maskEverySpelling(std::move(out), code);
    out = locationCodePattern().replaceAll(out, [](std::string_view) { return std::string("locationcode=[redacted]"); });
    // The mask is built from the match itself, so a different station's code shows its own last
    // four characters. Codes masked above are not matched again, because a bullet is neither a
    // separator nor a letter or digit here.
    return stationCodePattern().replaceAll(out, [](std::string_view match) { return masked(match); });
}

}  // namespace mevo
