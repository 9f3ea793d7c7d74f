/*
 * Applies ICU's character properties and text rules to UTF-8 strings. Validation and code point
 * conversion walk the bytes directly, while trimming, casing, normalising and cluster work go
 * through a UTF-16 UnicodeString and back. On both routes ill-formed input turns into U+FFFD; only
 * isValidUtf8 reports it. The functions keep no state between calls, so they need no set order.
 */
#include "platform/Unicode.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace mevo::unicode {
namespace {

// Narrows the half-open range [start, end) of UTF-16 units from both sides. For " a" plus a tab it
// ends as [1, 2); for a text of spaces alone start meets end and the result is empty.
template <typename Predicate>
std::string trimWith(std::string_view text, Predicate isSpace) {
    const icu::UnicodeString string = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    int32_t start = 0;
    int32_t end = string.length();
    while (start < end) {
        const UChar32 c = string.char32At(start);
        if (!isSpace(c)) break;
        // A code point past U+FFFF takes two units, so a fixed step of one would land inside a
        // surrogate pair.
        start += U16_LENGTH(c);
    }
    while (end > start) {
        // `end` is exclusive; stepping back one whole code point finds where the last character
        // begins.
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
        // Moves i past the sequence it reads and sets c negative when that is ill-formed. Empty
        // input never gets here and counts as valid.
        U8_NEXT(data, i, length, c);
        if (c < 0) return false;
    }
    return true;
}

bool isHorizontalWhiteSpace(char32_t c) {
    // The tab is a control character, not category Zs, so it needs its own test. A no-break space
    // is Zs and does count.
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
    // Narrower than isLetterMarkOrNumber: a superscript two or a lone U+0301 fails here but passes
    // there, being neither alphabetic nor a decimal digit.
    const auto code = static_cast<UChar32>(c);
    return u_isUAlphabetic(code) != 0 || u_isdigit(code) != 0;
}

bool isLetterMarkOrNumber(char32_t c) {
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

std::u32string toCodePoints(std::string_view text) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int64_t>(text.size());
    std::u32string out;
    // The byte count is an upper bound, since every code point takes at least one byte.
    out.reserve(text.size());
    std::int64_t index = 0;
    while (index < length) {
        UChar32 c;
        U8_NEXT(data, index, length, c);
        // An ill-formed sequence still advances the index, so the loop ends: "a", a byte FF and
        // "b" give three code points, the middle one U+FFFD.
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
        // The buffer holds the longest encoding, so a failure can only mean a surrogate or a value
        // past U+10FFFF.
        U8_APPEND(buffer, length, U8_MAX_LENGTH, static_cast<UChar32>(c), failed);
        if (failed) {
            out += "\xEF\xBF\xBD";  // U+FFFD for a value that is no code point
        } else {
            out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
        }
    }
    return out;
}

// The result may differ in length from the input: a German sharp s becomes "SS". The root locale
// keeps "i" to "I" even where the user's language is Turkish.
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

namespace {

// Offsets (in UTF-16 units) of the first `count` cluster ends; stops at the text's end.
std::int32_t clusterEnd(const icu::UnicodeString& string, std::size_t count, std::size_t* counted) {
    // For "e" + U+0301 + "x" and a count of 1, the iterator goes from 0 to 2, so the end is 2 and
    // `counted` is 1. The code point fallback would stop at 1, between the letter and its accent.
    // A count of 0 gives 0.
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::BreakIterator> clusters(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // graphemeCount passes SIZE_MAX, so the fallback clamps the count to what ICU's 32-bit index
    // can hold; moveIndex32 itself stops at the text's end.
    if (U_FAILURE(status) || !clusters) {
        // ICU data missing: fall back to code points rather than fail.
        const std::int32_t end = string.moveIndex32(0, static_cast<std::int32_t>(std::min<std::size_t>(count, INT32_MAX)));
        *counted = static_cast<std::size_t>(string.countChar32(0, end));
        return end;
    }
    clusters->setText(string);
    std::int32_t end = clusters->first();
    std::size_t seen = 0;
    while (seen < count) {
        const std::int32_t next = clusters->next();
        if (next == icu::BreakIterator::DONE) break;
        end = next;
        ++seen;
    }
    *counted = seen;
    return end;
}

}  // namespace

std::size_t graphemeCount(std::string_view text) {
    std::size_t counted = 0;
    // No text reaches this limit, so the walk runs to the end and only the count matters.
    clusterEnd(fromUtf8(text), SIZE_MAX, &counted);
    return counted;
}

std::string graphemePrefix(std::string_view text, std::size_t count) {
    const icu::UnicodeString string = fromUtf8(text);
    std::size_t counted = 0;
    // The offset is in UTF-16 units, so the cut is made on the converted string and not on the
    // bytes of `text`.
    const std::int32_t end = clusterEnd(string, count, &counted);
    std::string out;
    string.tempSubStringBetween(0, end).toUTF8String(out);
    return out;
}

NumericType numericType(char32_t c) {
    // A plain 5 is decimal, a superscript two digit and one half numeric.
    switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE)) {
    case U_NT_DECIMAL: return NumericType::decimal;
    case U_NT_DIGIT: return NumericType::digit;
    case U_NT_NUMERIC: return NumericType::numeric;
    default: return NumericType::none;
    }
}

std::string toNfc(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    // ICU owns this shared instance; it must not be deleted.
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    const icu::UnicodeString string = fromUtf8(text);
    std::string out;
    // Without normalisation data the text comes back unnormalised rather than lost. Otherwise "e"
    // + U+0301, three bytes, becomes the two bytes of U+00E9.
    if (U_FAILURE(status) || !nfc) {
        string.toUTF8String(out);
        return out;
    }
    const icu::UnicodeString normalised = nfc->normalize(string, status);
    (U_FAILURE(status) ? string : normalised).toUTF8String(out);
    return out;
}

}  // namespace mevo::unicode
