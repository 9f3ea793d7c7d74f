#pragma once

#include <QString>

namespace mevo {

// The name filters of the media panels, each extension in both cases: name filters are
// case-sensitive on Linux, while the theme store takes either.
QString imageNameFilter();
QString videoNameFilter();

}  // namespace mevo
