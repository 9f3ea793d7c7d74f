/*
 * Turns typed PLU text into a list of codes and back, which also tidies it: " A,,B " becomes "A,
 * B".
 */
#include "models/PluCodeList.h"

#include "platform/PlainText.h"
#include "platform/Unicode.h"

namespace mevo {

std::vector<std::string> pluCodesFromText(std::string_view text) {
    std::vector<std::string> codes;
    for (const auto piece : splitDroppingEmpty(text, ',')) {
        auto code = unicode::trimHorizontalWhiteSpace(piece);
        // The test follows the trim because a piece of only spaces, as in "A, ,B", is not empty
        // until then.
        if (!code.empty()) codes.push_back(std::move(code));
    }
    return codes;
}

std::string pluCodesText(const std::vector<std::string>& codes) {
    std::string text;
    for (const auto& code : codes) text += (text.empty() ? "" : ", ") + code;
    return text;
}

}  // namespace mevo
