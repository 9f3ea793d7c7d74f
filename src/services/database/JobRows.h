#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/JobHistoryRecords.h"
#include "platform/sqlite/SqliteStatement.h"

namespace mevo::job_rows {

// The sixteen columns every JobRecord query selects, in the record's field order.
inline constexpr std::string_view kColumns =
    "job_id, order_id, code, kiosk_id, source, status, created_at, completed_at, remote_route, remote_account, "
    "remote_location, remote_ship_address, remote_customer_name, remote_customer_phone, remote_customer_email, "
    "remote_table";

// "SELECT <kColumns> FROM print_jobs" followed by `rest`, a constant.
std::string select(std::string_view rest);

// Reads the current row of a statement that selects kColumns first.
JobRecord read(const sqlite::Statement& row);
// Steps through every row.
std::vector<JobRecord> readAll(sqlite::Statement& statement);
// As readAll(); none when a step fails, so a failed read is told from an empty table.
std::optional<std::vector<JobRecord>> readAllOrFailure(sqlite::Statement& statement);

}  // namespace mevo::job_rows
