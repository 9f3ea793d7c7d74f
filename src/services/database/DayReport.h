#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "models/AnalyticsRecords.h"
#include "models/AnalyticsTallies.h"

namespace mevo {

// Everything the plain-text day report shows, read in one hold of the database so every
// section describes the same moment.
struct DayReportInputs {
    RevenueSummary revenue;
    std::vector<KioskRevenue> kiosks;        // highest revenue first
    std::vector<ProductPrintCount> products;  // most prints first
    ConversionFunnel funnel;
    SessionSummary sessions;
    std::vector<MerchStat> merchandising;
    // Every contact on record, whatever the day.
    std::int64_t contactsPending = 0;
    std::int64_t contactsDelivered = 0;
    bool operator==(const DayReportInputs&) const = default;
};

// The report of `day` ("yyyy-MM-dd"): lines joined by a line feed, none after the last. Columns
// are cut or padded by user-perceived characters, so an accent never shifts the counts.
std::string formatDayReport(const std::string& day, const DayReportInputs& inputs);

}  // namespace mevo
