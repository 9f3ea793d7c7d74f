#pragma once

#include <string_view>
#include <vector>

namespace mevo {

// The runs of `text` between separators, empty ones dropped ("//a///b/" at '/' gives a, b).
std::vector<std::string_view> splitDroppingEmpty(std::string_view text, char separator);

// `text` without the spaces and tabs at both ends (the white space of header fields and
// text files; Unicode white space is unicode::trimHorizontalWhiteSpace).
std::string_view trimSpacesAndTabs(std::string_view text);

}  // namespace mevo
