/*
 * Builds the queries for print_jobs and turns their rows into JobRecords. The column list and the
 * reader are tied by position, so a change to one needs the same change in the other.
 */
#include "services/database/JobRows.h"

namespace mevo::job_rows {

std::string select(std::string_view rest) {
    // Nothing is put between the table name and `rest`, so a clause must begin with its own space.
    return std::string("SELECT ").append(kColumns).append(" FROM print_jobs").append(rest);
}

JobRecord read(const sqlite::Statement& row) {
    return {row.text(0),         row.optionalText(1),  row.text(2),          row.text(3),
            row.text(4),         row.text(5),          row.text(6),          row.optionalText(7),
            row.optionalText(8), row.optionalText(9),  row.optionalText(10), row.optionalText(11),
            row.optionalText(12), row.optionalText(13), row.optionalText(14), row.optionalText(15)};
}

// A failed read gives an empty list here, just as an empty table does.
std::vector<JobRecord> readAll(sqlite::Statement& statement) { return readAllOrFailure(statement).value_or(std::vector<JobRecord>()); }

std::optional<std::vector<JobRecord>> readAllOrFailure(sqlite::Statement& statement) {
    std::vector<JobRecord> records;
    for (;;) {
        switch (statement.step()) {
            case sqlite::Statement::Step::row:
                records.push_back(read(statement));
                break;
            case sqlite::Statement::Step::done:
                return records;
            case sqlite::Statement::Step::error:
                // Rows already read are dropped, so a caller never takes part of the table for the
                // whole.
                return std::nullopt;
        }
    }
}

}  // namespace mevo::job_rows
