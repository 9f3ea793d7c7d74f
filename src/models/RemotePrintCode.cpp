/*
 * Cleans, checks and displays station codes. validate, format and masked all pass the text through
 * storedForm first, so spaces, dashes and letter case make no difference to them. They then work
 * on code points instead of bytes, so lengths and cuts count whole characters.
 */
#include "models/RemotePrintCode.h"

#include "platform/Unicode.h"

namespace mevo {
namespace {

bool isDash(char32_t c) { return c == U'-' || (c >= U'\u2010' && c <= U'\u2015') || c == U'\u2212'; }

// Only ASCII passes, which validate relies on when it later narrows a character to char.
bool isAsciiLetterOrDigit(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

bool hasPrefix(std::u32string_view code) {
    return code.size() >= 2 && code[0] == U'Q' && code[1] == U'K';
}

}  // namespace

std::string RemotePrintCode::normalize(std::string_view text) {
    std::u32string kept;
    for (const char32_t c : unicode::toCodePoints(text)) {
        if (!unicode::isWhiteSpace(c) && !isDash(c)) kept.push_back(c);
    }
    return unicode::fromCodePoints(kept);
}

std::string RemotePrintCode::storedForm(std::string_view text) { return normalize(unicode::toUpper(text)); }

RemotePrintCode::Validity RemotePrintCode::validate(std::string_view text) {
    const auto trimmed = unicode::trimWhiteSpace(text);
    if (trimmed.empty()) return Validity::empty;
    const auto code = unicode::toCodePoints(storedForm(trimmed));
    // The length is checked after the separators are gone: 2 prefix characters and 24 more make
    // 26.
    if (code.size() != kPrefix.size() + kBodyLength || !hasPrefix(code)) return Validity::notStationCode;
    const auto body = code.substr(kPrefix.size());
    // The whole body is checked for foreign characters first, so a symbol anywhere gives
    // notStationCode even when an excluded letter such as O stands before it.
    for (const char32_t c : body) {
        if (!isAsciiLetterOrDigit(c)) return Validity::notStationCode;
    }
    for (const char32_t c : body) {
        if (kAlphabet.find(static_cast<char>(c)) == std::string_view::npos) return Validity::excludedLetter;
    }
    return Validity::valid;
}

std::string RemotePrintCode::format(std::string_view text) {
    const auto code = unicode::toCodePoints(storedForm(text));
    if (!hasPrefix(code)) return unicode::fromCodePoints(code);
    std::u32string out = U"QK";
    for (std::size_t at = kPrefix.size(); at < code.size(); at += 4) {
        out += U'-';
        // substr stops at the end of the text, so 6 characters after the prefix give groups of 4
        // and 2.
        out += code.substr(at, 4);
    }
    return unicode::fromCodePoints(out);
}

std::string RemotePrintCode::masked(std::string_view text) {
    const auto code = unicode::toCodePoints(storedForm(text));
    const auto last = code.size() > 4 ? code.substr(code.size() - 4) : code;
    // The five bullet groups are fixed, whatever the input's length. With the visible four
    // characters they match the six groups format gives a valid code.
    return "QK-\u2022\u2022\u2022\u2022-\u2022\u2022\u2022\u2022-\u2022\u2022\u2022\u2022-\u2022\u2022\u2022\u2022-"
           "\u2022\u2022\u2022\u2022-" +
           unicode::fromCodePoints(last);
}

std::string toString(RemotePrintCode::Validity validity) {
    switch (validity) {
    case RemotePrintCode::Validity::empty: return "empty";
    case RemotePrintCode::Validity::notStationCode: return "notStationCode";
    case RemotePrintCode::Validity::valid: return "valid";
    case RemotePrintCode::Validity::excludedLetter: return "excludedLetter";
    }
    return "notStationCode";
}

}  // namespace mevo
