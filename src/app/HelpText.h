#pragma once

#include <string>

#include "platform/AppPaths.h"

namespace mevo {

// `mevo --help`: the options, and where this user's (or MEVO_HOME's) settings, logs and
// database are, the default port and the dashboard, so an admin needs no other page.
std::string helpText(const std::string& program, const AppPaths& paths, bool underMevoHome);

}  // namespace mevo
