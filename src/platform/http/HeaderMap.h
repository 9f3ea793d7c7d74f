#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <string_view>

namespace mevo::http {

// Header names compare without regard to ASCII case ("content-type" finds "Content-Type").
struct CaseInsensitiveLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return toLower(x) < toLower(y);
        });
    }
    static char toLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
};

// One value per name; a reply's repeated header is joined with ", ".
using HeaderMap = std::map<std::string, std::string, CaseInsensitiveLess>;

}  // namespace mevo::http
