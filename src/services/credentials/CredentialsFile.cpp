/*
 * Turns the text of a credentials file into a credential set, and holds the rules for file names
 * and locations that go with it. Parsing looks for fixed tags by plain text search, not with an
 * XML parser, then accepts the set only if a pipeline is complete and its locations hold up.
 * Lengths are counted in user-perceived characters, not bytes.
 */
#include "services/credentials/CredentialsFile.h"

#include <array>

#include "platform/PlainText.h"
#include "platform/Unicode.h"

namespace mevo {
namespace {

bool endsWithCredentialsSuffix(const std::string& lower) {
    return lower.size() >= 4 && (lower.ends_with(".xml") || lower.ends_with(".txt"));
}

std::string withoutHyphens(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c != '-') out.push_back(c);
    }
    return out;
}

}  // namespace

// For "<date> 5 </date>" the value starts at offset 6 and the closing tag is found at 9, so " 5 "
// is cut out and trimmed to "5".
std::optional<std::string> extractTag(std::string_view tag, std::string_view text) {
    const std::string open = "<" + std::string(tag) + ">";
    const std::string close = "</" + std::string(tag) + ">";
    const auto start = text.find(open);
    if (start == std::string_view::npos) return std::nullopt;
    const auto valueStart = start + open.size();
    // The search starts behind the opening tag, so a stray closing tag earlier in the text is not
    // taken.
    const auto end = text.find(close, valueStart);
    if (end == std::string_view::npos) return std::nullopt;
    auto value = unicode::trimWhiteSpace(text.substr(valueStart, end - valueStart));
    if (value.empty()) return std::nullopt;
    return value;
}

std::string setNameFromFileName(std::string_view fileName) {
    std::string stem(fileName);
    if (endsWithCredentialsSuffix(unicode::toLower(stem))) stem.resize(stem.size() - 4);
    const auto pieces = splitDroppingEmpty(stem, '_');
    // Without a second piece there is no name part, so the whole stem serves: "Credentials.xml"
    // gives "Credentials".
    if (pieces.size() < 2) return stem;
    std::string name;
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        if (i > 1) name += '_';
        name += pieces[i];
    }
    return name;
}

bool isCredentialsFileName(std::string_view fileName) {
    const auto lower = unicode::toLower(fileName);
    return lower.starts_with("credentials") && endsWithCredentialsSuffix(lower);
}

// Marks are allowed because a letter may be written as a base character and a combining mark,
// which count as one of the eight. "AB12-CD34" passes: nine code points, eight characters once the
// hyphen is gone.
bool isValidLocation(std::string_view location) {
    if (!unicode::isValidUtf8(location)) return false;
    for (const char32_t c : unicode::toCodePoints(location)) {
        if (c != U'-' && !unicode::isLetterMarkOrNumber(c)) return false;
    }
    // Dropping hyphens byte by byte cannot split a character, since multi-byte UTF-8 sequences
    // hold no ASCII bytes.
    return unicode::graphemeCount(withoutHyphens(location)) == 8;
}

// The filtered copy is used only for counting; the result keeps the typed separators. " ab12-cd34
// " counts as eight and returns "ab12-cd34".
std::string normalizedLocation(std::string_view typed) {
    std::u32string kept;
    for (const char32_t c : unicode::toCodePoints(typed)) {
        if (unicode::isLetterMarkOrNumber(c)) kept.push_back(c);
    }
    if (unicode::graphemeCount(unicode::fromCodePoints(kept)) != 8) return "";
    return unicode::trimWhiteSpace(typed);
}

std::optional<CredentialSet> parseCredentialsText(std::string_view text, const std::string& name) {
    if (!unicode::isValidUtf8(text)) return std::nullopt;
    if (text.find("<credentials>") == std::string_view::npos) return std::nullopt;

    CredentialSet set;
    set.name = name;
    set.storeNumber = extractTag("store_number", text);
    set.date = extractTag("date", text);
    set.rk7Account = extractTag("rk7_account", text);
    set.rk7Location = extractTag("rk7_location", text);
    set.rk72Account = extractTag("rk7_2_account", text);
    set.rk72Location = extractTag("rk7_2_location", text);
    set.rk73Account = extractTag("rk7_3_account", text);
    set.rk73Location = extractTag("rk7_3_location", text);
    // The file names no choice of pipeline. When rk7 is incomplete, activeAccount and
    // activeLocation fall through to the first complete one.
    set.selectedPipeline = kPipelineRK7;

    // extractTag never gives an empty value, so "present" is completeness here.
    if (!set.isRK7Configured() && !set.isRK72Configured() && !set.isRK73Configured()) return std::nullopt;
    // A location is checked even when its account is missing, so a bad rk7_3_location rejects a
    // file whose rk7 pair is complete.
    for (const auto* location : {&set.rk7Location, &set.rk72Location, &set.rk73Location}) {
        if (*location && !isValidLocation(**location)) return std::nullopt;  // one bad location rejects the file
    }
    return set;
}

}  // namespace mevo
