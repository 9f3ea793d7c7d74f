#pragma once

#include <algorithm>
#include <cstddef>

namespace mevo {

// Past `cap` entries, erases the entry whose `timeOf(value)` is oldest until `cap` remain:
// kiosk ids come from outside, so what is kept per kiosk is bounded.
template <typename Map, typename TimeOf>
void keepNewest(Map& entries, std::size_t cap, TimeOf timeOf) {
    while (entries.size() > cap) {
        entries.erase(std::min_element(entries.begin(), entries.end(), [&](const auto& a, const auto& b) {
            return timeOf(a.second) < timeOf(b.second);
        }));
    }
}

}  // namespace mevo
