#pragma once

#include <string>
#include <string_view>

namespace mevo {

// Location and print-station codes of the pickup service, as staff type them: a station
// code is "QK" followed by 24 characters of the code alphabet, often pasted with spaces,
// dashes or in lower case. Neither function ever fails.
struct RemotePrintCode {
    enum class Validation { empty, wrongForm, badCharacter, valid };

    // Drops every white-space character, "-", the dashes U+2010 to U+2015 and the minus
    // sign U+2212; every other character stays, in order.
    static std::string normalize(std::string_view text);

    // Trimmed of white space and line breaks, upper-cased and normalised, the text must be
    // "QK" and 24 ASCII letters or digits (else wrongForm), each in the code alphabet
    // (else badCharacter).
    static Validation validate(std::string_view text);

    // Upper case, then normal form: how a valid code is stored.
    static std::string storedForm(std::string_view text);

    static constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    static constexpr std::string_view kPrefix = "QK";
    static constexpr std::size_t kBodyLength = 24;
};

std::string toString(RemotePrintCode::Validation validation);

}  // namespace mevo
