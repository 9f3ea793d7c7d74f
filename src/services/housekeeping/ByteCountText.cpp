#include "services/housekeeping/ByteCountText.h"

namespace mevo {

std::string byteCountText(std::uint64_t bytes) {
    if (bytes < 1000) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    struct Unit {
        const char* name;
        int decimals;
    };
    static constexpr Unit kUnits[] = {{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}, {"EB", 2}};
    unsigned __int128 divisor = 1;
    for (std::size_t i = 0; i < std::size(kUnits); ++i) {
        divisor *= 1000;
        unsigned __int128 scale = 1;
        for (int d = 0; d < kUnits[i].decimals; ++d) scale *= 10;
        // Whole numbers throughout: the scaled value rounded half up.
        const auto scaled = static_cast<std::uint64_t>((bytes * scale + divisor / 2) / divisor);
        if (scaled >= 1000 * scale && i + 1 < std::size(kUnits)) continue;
        auto whole = std::to_string(scaled / static_cast<std::uint64_t>(scale));
        auto fraction = std::to_string(scaled % static_cast<std::uint64_t>(scale) + static_cast<std::uint64_t>(scale));
        fraction.erase(0, 1);  // the digits after the mark, leading zeros kept
        while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
        return whole + (fraction.empty() ? "" : "." + fraction) + " " + kUnits[i].name;
    }
    return {};  // not reached: the last unit always answers
}

}  // namespace mevo
