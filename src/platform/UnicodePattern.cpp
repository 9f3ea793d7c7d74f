/*
 * Searches and rewrites UTF-8 text with compiled ICU patterns. The constructor compiles once;
 * findAll opens a view on the caller's bytes and runs a fresh matcher over it, and replaceAll
 * builds its output from the offsets findAll returns. Text that may be ill-formed goes through
 * repairUtf8 first if those offsets are to fit it.
 */
#include "platform/UnicodePattern.h"

#include <unicode/regex.h>
#include <unicode/utext.h>

#include <stdexcept>

#include "platform/Unicode.h"

namespace mevo::unicode {
namespace {

// Closes the UTF-8 text view a matcher reads.
struct TextView {
    explicit TextView(std::string_view text) {
        UErrorCode status = U_ZERO_ERROR;
        // The view reads the caller's bytes in place, so they must stay alive and unchanged until
        // it is closed.
        view = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
        if (U_FAILURE(status)) throw std::runtime_error(std::string("Text cannot be searched: ") + u_errorName(status));
    }
    ~TextView() { utext_close(view); }
    TextView(const TextView&) = delete;
    TextView& operator=(const TextView&) = delete;

    UText* view = nullptr;
};

}  // namespace

// Defined here so that the header needs no ICU types.
struct Pattern::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

Pattern::Pattern(std::string_view expression, unsigned flags) {
    uint32_t icuFlags = 0;
    if (flags & caseInsensitive) icuFlags |= UREGEX_CASE_INSENSITIVE;
    // With this flag metacharacters lose their meaning: "a.b" matches only a real dot.
    if (flags & literal) icuFlags |= UREGEX_LITERAL;
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    const icu::UnicodeString source = icu::UnicodeString::fromUTF8(icu::StringPiece(expression.data(), static_cast<int32_t>(expression.size())));
    compiled_ = std::make_unique<Compiled>();
    compiled_->pattern.reset(icu::RegexPattern::compile(source, icuFlags, where, status));
    if (U_FAILURE(status) || !compiled_->pattern) {
        throw std::logic_error(std::string("Pattern does not compile: ") + u_errorName(status));
    }
}

// Must stay in this file: destroying compiled_ needs the complete Compiled type.
Pattern::~Pattern() = default;

std::vector<Pattern::Match> Pattern::findAll(std::string_view text) const {
    std::vector<Match> matches;
    // Declared before the matcher so that it is destroyed after it; the matcher reads through this
    // view.
    TextView view(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(status));
    if (U_FAILURE(status)) throw std::runtime_error(std::string("Pattern cannot match: ") + u_errorName(status));
    matcher->reset(view.view);
    while (matcher->find(status) && U_SUCCESS(status)) {
        // Positions in a UTF-8 view are byte offsets, so they can index `text` directly.
        const int64_t begin = matcher->start64(status);
        const int64_t end = matcher->end64(status);
        if (U_FAILURE(status)) break;
        matches.push_back({static_cast<std::size_t>(begin), static_cast<std::size_t>(end)});
    }
    return matches;
}

std::string Pattern::replaceAll(std::string_view text, const std::function<std::string(std::string_view)>& replacement) const {
    std::string out;
    out.reserve(text.size());
    // Everything before `copied` is already in `out`. For "a1b22" and a pattern of digit runs, the
    // matches are [1, 2) and [3, 5), and `copied` goes 0, 2, 5. The replacement is appended as it
    // is, with no group references expanded.
    std::size_t copied = 0;
    for (const Match& match : findAll(text)) {
        out.append(text.substr(copied, match.begin - copied));
        out += replacement(text.substr(match.begin, match.end - match.begin));
        copied = match.end;
    }
    out.append(text.substr(copied));
    return out;
}

std::string repairUtf8(std::string_view bytes) {
    if (isValidUtf8(bytes)) return std::string(bytes);
    // Decoding puts U+FFFD where a sequence is ill-formed and encoding writes it as three bytes,
    // so the text can grow.
    return fromCodePoints(toCodePoints(bytes));
}

}  // namespace mevo::unicode
