#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mevo {

// A list of PLU codes as staff type it and the settings keep it: split at every ",", each
// piece trimmed of horizontal white space (spaces, tabs and other space separators, not line
// breaks), empty pieces dropped; order and duplicates kept, letter case untouched.
std::vector<std::string> pluCodesFromText(std::string_view text);

// The codes joined with ", ", as an editor shows a stored list; pluCodesFromText reads it
// back unchanged.
std::string pluCodesText(const std::vector<std::string>& codes);

}  // namespace mevo
