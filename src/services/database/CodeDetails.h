#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "models/JobHistoryRecords.h"

namespace mevo {

class DatabaseService;

// What the photo finder shows beside each photo code of a day, by code exactly as the
// scan shows it. A code without a value has no entry: never an empty address, an empty
// list or a count of 0.
using CodeEmails = std::map<std::string, std::string>;
using CodeJobs = std::map<std::string, std::vector<ReprintItem>>;
using CodeViews = std::map<std::string, std::int64_t>;

// Receives each table as soon as its pass over every code has ended.
struct CodeDetailsSink {
    std::function<void(CodeEmails)> emails;
    std::function<void(CodeJobs)> jobs;
    std::function<void(CodeViews)> views;
};

// Reads the three details of `codes` for the day `dayKey` ("yyyy-MM-dd"), in three passes:
// the newest non-empty e-mail of each code, the packages printed for it that day (newest
// job first), its kiosk image views that day. Each statement takes the database's lock for
// itself only, so kiosks' writes go on between them. Blocks: call it off the UI thread.
void loadCodeDetails(DatabaseService& database, const std::vector<std::string>& codes, const std::string& dayKey,
                     const CodeDetailsSink& sink);

}  // namespace mevo
