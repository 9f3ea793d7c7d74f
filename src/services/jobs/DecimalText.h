#pragma once

#include <string>

namespace mevo {

// A number as the job renderer reads it inside the edit description's texts: the shortest
// digits that read back as the same double, in fixed notation with at least one digit after
// the point ("0.0", "1.0", "0.25", "0.33333333333333337") for zero and magnitudes from
// 0.0001 to below 1e16, in exponent form otherwise ("1e-05", "1.5e+16"). std::to_chars's
// own shortest form differs: it picks whichever notation is shorter ("1e-04" for 0.0001).
std::string shortestDecimalText(double value);

}  // namespace mevo
