/*
 * Gathers a day's report under a single lock, so writers that need the lock cannot slip in between
 * its figures. Hence the Locked variants, which leave locking to their caller.
 */
#include "services/database/DatabaseService.h"

namespace mevo {

DayReportInputs DatabaseService::dayReportInputs(const std::string& day) {
    std::lock_guard lock(mutex_);
    DayReportInputs inputs;
    inputs.revenue = revenueSummaryLocked(day);
    inputs.kiosks = revenueByKioskLocked(day);
    inputs.products = printsByProductLocked(day);
    inputs.funnel = conversionFunnelLocked(day);
    inputs.sessions = sessionSummaryLocked(day);
    inputs.merchandising = merchStatsLocked(day);
    // Not limited to the day: these counts cover all stored contacts.
    const auto contacts = contactUploadCountsLocked();
    inputs.contactsPending = contacts.pending;
    inputs.contactsDelivered = contacts.uploaded;
    return inputs;
}

}  // namespace mevo
