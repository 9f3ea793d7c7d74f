#pragma once

#include <string>
#include <string_view>

namespace mevo {

namespace unicode {
class Pattern;
}

// Location and print-station codes of the pickup service, as staff type them: a station
// code is "QK" followed by 24 characters of the code alphabet, often pasted with spaces,
// dashes or in lower case. It is confidential, so logs and screens show it masked. No
// function here ever fails; invalid UTF-8 reads as U+FFFD.
struct RemotePrintCode {
    enum class Validity { empty, notStationCode, valid, excludedLetter };

    // Drops every white-space character, "-", the dashes U+2010 to U+2015 and the minus
    // sign U+2212; every other character stays, in order.
    static std::string normalize(std::string_view text);

    // Trimmed of white space and line breaks, upper-cased and normalised, the text must be
    // "QK" and 24 ASCII letters or digits (else notStationCode), each in the code alphabet
    // (else excludedLetter: an I, L, O or U, the usual 1/I and 0/O mix-up).
    static Validity validate(std::string_view text);

    // Upper case, then normal form: how a valid code is stored and sent.
    static std::string storedForm(std::string_view text);

    // "QK-0123-4567-89AB-CDEF-GHJK-MNPQ": the stored form in groups of four after the prefix
    // (the last group shorter); text without the prefix comes back in stored form.
    static std::string format(std::string_view text);

    // "QK-••••-••••-••••-••••-••••-MNPQ": only the last four characters of the stored form
    // stay visible. The text is not validated.
    static std::string masked(std::string_view text);

    // The text as logs and screens may show it. With a valid station code `code` (as the
    // caller holds it: stored, typed or configured), every spelling of it (as given, stored,
    // display form, percent-encoded) is masked, whatever the letter case; any value of a
    // "locationcode=" field becomes "[redacted]"; anything written like a station code is
    // masked too. A location code in free text stays visible.
    static std::string redact(std::string_view text, std::string_view code);

    // Compiled once, case-insensitive: the "locationcode=" field with its value, and a
    // station code as people write it (separators allowed before each character).
    static const unicode::Pattern& locationCodePattern();
    static const unicode::Pattern& stationCodePattern();

    static constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    static constexpr std::string_view kPrefix = "QK";
    static constexpr std::size_t kBodyLength = 24;
};

std::string toString(RemotePrintCode::Validity validity);

}  // namespace mevo
