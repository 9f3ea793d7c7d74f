#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mevo::unicode {

// An ICU regular expression over UTF-8 text. Compiled once, it is shared by every thread:
// each search makes a matcher of its own.
class Pattern {
public:
    enum Flags : unsigned { none = 0, caseInsensitive = 1, literal = 2 };

    // Throws std::logic_error when the expression does not compile.
    explicit Pattern(std::string_view expression, unsigned flags = none);
    ~Pattern();
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;

    struct Match {
        std::size_t begin = 0;  // byte offsets into the searched text
        std::size_t end = 0;
    };

    // Every match, left to right, none overlapping. Invalid UTF-8 in `text` is read as U+FFFD,
    // so offsets are exact only for valid text (see repairUtf8).
    std::vector<Match> findAll(std::string_view text) const;

    // `text` with each match replaced by `replacement` of the matched text.
    std::string replaceAll(std::string_view text, const std::function<std::string(std::string_view)>& replacement) const;

private:
    struct Compiled;
    std::unique_ptr<Compiled> compiled_;
};

// The text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string repairUtf8(std::string_view bytes);

}  // namespace mevo::unicode
