#pragma once

#include <cstdint>
#include <string>

// The rows of the sales, print and funnel lists. In-process values; the analytics routes
// choose their own reply keys for them.
namespace mevo {

struct KioskPrintCount {
    std::string kiosk;
    std::int64_t count = 0;
    bool operator==(const KioskPrintCount&) const = default;
};

struct SourcePrintCount {
    std::string source;
    std::int64_t count = 0;
    bool operator==(const SourcePrintCount&) const = default;
};

struct ProductPrintCount {
    std::string plu;
    std::string packageId;
    std::int64_t count = 0;
    bool operator==(const ProductPrintCount&) const = default;
};

struct KioskProductPrintCount {
    std::string kiosk;
    std::string plu;
    std::int64_t count = 0;
    bool operator==(const KioskProductPrintCount&) const = default;
};

struct DayPrintCount {
    std::string date;  // "yyyy-MM-dd"
    std::int64_t local = 0;
    std::int64_t remote = 0;
    bool operator==(const DayPrintCount&) const = default;
};

struct KioskRevenue {
    std::string kiosk;
    std::int64_t orders = 0;
    double revenue = 0;
    bool operator==(const KioskRevenue&) const = default;
};

struct DayRevenue {
    std::string date;  // "yyyy-MM-dd"
    std::int64_t orders = 0;
    double revenue = 0;
    bool operator==(const DayRevenue&) const = default;
};

struct CodeSearchCount {
    std::string code;
    std::int64_t searches = 0;
    std::int64_t orders = 0;  // orders of the code on the same day
    bool operator==(const CodeSearchCount&) const = default;
};

}  // namespace mevo
