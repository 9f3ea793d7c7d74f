/*
 * Exports the most recent jobs to a CSV file: read them, cut to the limit, build the text, create
 * the folder, write the file. The first step that fails ends the export with its message in the
 * outcome.
 */
#include "services/database/JobsCsv.h"

#include <ctime>

#include "platform/AtomicFile.h"
#include "services/database/DatabaseService.h"
#include "services/database/SessionsCsv.h"

namespace mevo::jobs_csv {

// The values must follow the column order of kHeader. With no jobs the result is the header alone.
std::string build(const std::vector<JobRecord>& jobs) {
    std::string text(kHeader);
    for (const auto& job : jobs) {
        // Views into the record: an absent order or completion is the empty field.
        const std::string_view fields[] = {job.jobId,
                                           job.orderId ? std::string_view(*job.orderId) : std::string_view(),
                                           job.code,
                                           job.kioskId,
                                           job.source,
                                           job.status,
                                           job.createdAt,
                                           job.completedAt ? std::string_view(*job.completedAt) : std::string_view()};
        text += '\n';
        bool first = true;
        for (const auto field : fields) {
            if (!first) text += ',';
            first = false;
            text += sessions_csv::field(field);
        }
    }
    return text;
}

// Gives a name such as kiosk_jobs_2024-03-05_140709.csv in local time. Two calls within the same
// second give the same name.
std::string fileNameNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H%M%S", &local);
    return "kiosk_jobs_" + std::string(stamp) + ".csv";
}

Outcome exportTo(DatabaseService& database, const std::filesystem::path& folder, std::size_t limit) {
    Outcome outcome;
    // Asks for one job more than the limit to learn whether others were left out: with a limit of
    // 100, 101 rows mean capped and the last is dropped, while exactly 100 mean the export is
    // complete.
    auto read = database.recentJobsOrFailure(static_cast<std::int64_t>(limit) + 1);
    if (!read) {
        outcome.error = "The jobs could not be read from the database.";
        return outcome;
    }
    auto& jobs = *read;
    if (jobs.size() > limit) {
        outcome.capped = true;
        jobs.resize(limit);
    }
    const std::string text = build(jobs);
    std::error_code error;
    // A folder that already exists is no error; the error_code form reports a failure without
    // throwing.
    std::filesystem::create_directories(folder, error);
    if (error) {
        outcome.error = error.message();
        return outcome;
    }
    outcome.file = folder / fileNameNow();
    if (auto failure = writeFileAtomically(outcome.file, text)) {
        outcome.error = std::move(*failure);
        return outcome;
    }
    // Set only after the file is written, so a failed export does not report a count.
    outcome.written = jobs.size();
    return outcome;
}

}  // namespace mevo::jobs_csv
