#include "platform/Unicode.h"

#include <unicode/uchar.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace mevo::unicode {
namespace {

template <typename Predicate>
std::string trimWith(std::string_view text, Predicate isSpace) {
    const icu::UnicodeString string = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    int32_t start = 0;
    int32_t end = string.length();
    while (start < end) {
        const UChar32 c = string.char32At(start);
        if (!isSpace(c)) break;
        start += U16_LENGTH(c);
    }
    while (end > start) {
        const int32_t last = string.moveIndex32(end, -1);
        if (!isSpace(string.char32At(last))) break;
        end = last;
    }
    std::string out;
    string.tempSubStringBetween(start, end).toUTF8String(out);
    return out;
}

icu::UnicodeString fromUtf8(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::int64_t length = static_cast<std::int64_t>(bytes.size());
    std::int64_t i = 0;
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(data, i, length, c);
        if (c < 0) return false;
    }
    return true;
}

bool isHorizontalWhiteSpace(char32_t c) {
    return c == U'\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

std::string trimHorizontalWhiteSpace(std::string_view text) {
    return trimWith(text, [](UChar32 c) { return isHorizontalWhiteSpace(static_cast<char32_t>(c)); });
}

std::string trimWhiteSpace(std::string_view text) {
    return trimWith(text, [](UChar32 c) { return u_isUWhiteSpace(c) != 0; });
}

std::string toUpper(std::string_view text) {
    std::string out;
    fromUtf8(text).toUpper(icu::Locale::getRoot()).toUTF8String(out);
    return out;
}

std::string toLower(std::string_view text) {
    std::string out;
    fromUtf8(text).toLower(icu::Locale::getRoot()).toUTF8String(out);
    return out;
}

}  // namespace mevo::unicode
