#pragma once

namespace mevo {
class DatabaseService;
}  // namespace mevo

namespace mevo::screenshots {

// A plausible day of kiosk activity in the sample database, written once.
void seedAnalyticsDay(DatabaseService& database);

}  // namespace mevo::screenshots
