/*
 * Fills three tables, one pass over all codes per table, and hands each to its callback before the
 * next pass starts, so early results need not wait for later queries.
 */
#include "services/database/CodeDetails.h"

#include "services/database/DatabaseService.h"

namespace mevo {

void loadCodeDetails(DatabaseService& database, const std::vector<std::string>& codes, const std::string& dayKey,
                     const CodeDetailsSink& sink) {
    CodeEmails emails;
    for (const auto& code : codes) {
        if (auto email = database.latestEmail(code); email && !email->empty()) emails[code] = std::move(*email);
    }
    // A table goes out even when empty; a missing callback skips only the delivery, not the
    // queries.
    if (sink.emails) sink.emails(std::move(emails));

    CodeJobs jobs;
    for (const auto& code : codes) {
        if (auto items = database.reprintItems(code, dayKey); !items.empty()) jobs[code] = std::move(items);
    }
    if (sink.jobs) sink.jobs(std::move(jobs));

    CodeViews views;
    for (const auto& code : codes) {
        if (const auto count = database.imageViewCount(code, dayKey); count > 0) views[code] = count;
    }
    if (sink.views) sink.views(std::move(views));
}

}  // namespace mevo
