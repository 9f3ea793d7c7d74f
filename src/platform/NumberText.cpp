#include "platform/NumberText.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

#include "platform/Unicode.h"

namespace mevo {
namespace {

// Made once and never changed or freed: a locale object is safe to share between threads.
locale_t cLocale() {
    static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

bool isLeadingSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

std::optional<double> doubleFromString(std::string_view text) {
    if (text.empty() || isLeadingSpace(text.front())) return std::nullopt;
    // strtod stops at the first NUL; a copy makes the end of the text the end of the string.
    const std::string copy(text);
    if (copy.size() != std::char_traits<char>::length(copy.c_str())) return std::nullopt;
    char* end = nullptr;
    const double value = ::strtod_l(copy.c_str(), &end, cLocale());
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    return value;
}

std::vector<double> numbersInText(std::string_view text) {
    std::vector<double> numbers;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of("{}, ", start), text.size());
        const std::string piece = unicode::trimWhiteSpace(text.substr(start, end - start));
        if (const auto number = doubleFromString(piece)) numbers.push_back(*number);
        start = end + 1;
    }
    return numbers;
}

std::optional<std::int64_t> integerFromString(std::string_view text) {
    // One sign, then digits only: "+-5" and "-+5" are no numbers. from_chars takes a "-" but
    // not a "+", so a "+" is taken off before it reads.
    const bool plus = !text.empty() && text.front() == '+';
    const std::string_view digits = text.substr(!text.empty() && (plus || text.front() == '-') ? 1 : 0);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    if (plus) text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace mevo
