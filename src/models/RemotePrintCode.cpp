#include "models/RemotePrintCode.h"

#include "platform/Unicode.h"

namespace mevo {
namespace {

bool isDash(char32_t c) { return c == U'-' || (c >= U'\u2010' && c <= U'\u2015') || c == U'\u2212'; }

bool isAsciiLetterOrDigit(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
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

RemotePrintCode::Validation RemotePrintCode::validate(std::string_view text) {
    const auto trimmed = unicode::trimWhiteSpace(text);
    if (trimmed.empty()) return Validation::empty;
    const auto code = unicode::toCodePoints(storedForm(trimmed));
    if (code.size() != kPrefix.size() + kBodyLength || code[0] != U'Q' || code[1] != U'K') return Validation::wrongForm;
    const auto body = code.substr(kPrefix.size());
    for (const char32_t c : body) {
        if (!isAsciiLetterOrDigit(c)) return Validation::wrongForm;
    }
    for (const char32_t c : body) {
        if (kAlphabet.find(static_cast<char>(c)) == std::string_view::npos) return Validation::badCharacter;
    }
    return Validation::valid;
}

std::string toString(RemotePrintCode::Validation validation) {
    switch (validation) {
    case RemotePrintCode::Validation::empty: return "empty";
    case RemotePrintCode::Validation::wrongForm: return "wrongForm";
    case RemotePrintCode::Validation::badCharacter: return "badCharacter";
    case RemotePrintCode::Validation::valid: return "valid";
    }
    return "wrongForm";
}

}  // namespace mevo
