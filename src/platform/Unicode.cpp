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

bool isWhiteSpace(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)) != 0; }

bool isLetterOrDigit(char32_t c) {
    const auto code = static_cast<UChar32>(c);
    return u_isUAlphabetic(code) != 0 || u_isdigit(code) != 0;
}

std::u32string toCodePoints(std::string_view text) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int64_t>(text.size());
    std::u32string out;
    out.reserve(text.size());
    std::int64_t index = 0;
    while (index < length) {
        UChar32 c;
        U8_NEXT(data, index, length, c);
        out.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
    }
    return out;
}

std::string fromCodePoints(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (const char32_t c : codePoints) {
        std::uint8_t buffer[U8_MAX_LENGTH];
        std::int32_t length = 0;
        UBool failed = false;
        U8_APPEND(buffer, length, U8_MAX_LENGTH, static_cast<UChar32>(c), failed);
        if (failed) {
            out += "\xEF\xBF\xBD";  // U+FFFD for a value that is no code point
        } else {
            out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
        }
    }
    return out;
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

bool isDecimalDigit(char32_t c) { return u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER; }

}  // namespace mevo::unicode
