#pragma once

#include <string_view>

namespace mevo::routes {

// The staff dashboard (DashboardPage.html beside this header), built into the program at
// build time. The same bytes for the life of the process.
std::string_view dashboardPage();

}  // namespace mevo::routes
