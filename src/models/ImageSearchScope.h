#pragma once

#include <string>

namespace mevo {

// Which photos a code search looks through: today's folder only, today's first and then
// every folder, or every folder.
enum class ImageSearchScope { todayOnly, todayThenAll, all };

std::string toString(ImageSearchScope scope);

}  // namespace mevo
