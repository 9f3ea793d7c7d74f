/*
 * Lays out the day report as plain text from figures already read, without touching the database.
 * The sections are collected as a list of lines in their printed order, then joined at the end.
 * Names are fitted to fixed widths so the figures after them start in the same column.
 */
#include "services/database/DayReport.h"

#include <algorithm>

#include "models/PricingRecord.h"
#include "models/StatisticFigures.h"
#include "platform/Unicode.h"

namespace mevo {
namespace {

// Column widths in user-perceived characters, and the largest number of packages shown.
constexpr std::size_t kKioskColumn = 14;
constexpr std::size_t kPackageColumn = 24;
constexpr std::size_t kMerchColumn = 22;
constexpr std::size_t kPackagesListed = 10;

// `text` padded with spaces, or cut, to `width` user-perceived characters.
std::string fit(const std::string& text, std::size_t width) {
    const auto length = unicode::graphemeCount(text);
    // A five-character name in a width of 14 gets nine spaces. A text of exactly the width goes to
    // the prefix call, which returns it whole.
    if (length < width) return text + std::string(width - length, ' ');
    return unicode::graphemePrefix(text, width);
}

std::string count(std::int64_t value) { return std::to_string(value); }

}  // namespace

std::string formatDayReport(const std::string& day, const DayReportInputs& inputs) {
    using pricing::moneyText;
    // The parentheses in std::string(40, '=') matter: braces would make a two-character string
    // instead of a rule of 40 signs.
    std::vector<std::string> lines{
        "ZEMA DAY REPORT \u2014 " + day,
        std::string(40, '='),
        "",
        "REVENUE",
        "  Orders:        " + count(inputs.revenue.orderCount),
        "  Revenue:       " + moneyText(inputs.revenue.revenue),
        "  Avg order:     " + moneyText(inputs.revenue.avgOrderValue),
        "",
        "BY KIOSK",
    };
    for (const auto& kiosk : inputs.kiosks) {
        lines.push_back("  " + fit(kiosk.kiosk, kKioskColumn) + " " + count(kiosk.orders) + " orders   " +
                        moneyText(kiosk.revenue));
    }
    if (inputs.kiosks.empty()) lines.emplace_back("  (none)");
    lines.emplace_back("");
    lines.emplace_back("TOP PACKAGES (prints)");
    // Bounds the loop for short lists: 3 products give 3 lines, 25 give 10. The first entries are
    // taken as they come, so the input must already be sorted.
    const auto listed = std::min(inputs.products.size(), kPackagesListed);
    for (std::size_t index = 0; index < listed; ++index) {
        const auto& product = inputs.products[index];
        // A product without a package id is listed under its plu, so the line still has a name.
        const auto& name = product.packageId.empty() ? product.plu : product.packageId;
        lines.push_back("  " + fit(name, kPackageColumn) + " " + count(product.count));
    }
    if (inputs.products.empty()) lines.emplace_back("  (none)");
    lines.insert(lines.end(), {
                                  "",
                                  "FUNNEL",
                                  "  Searches:        " + count(inputs.funnel.searches),
                                  "  Add to cart:     " + count(inputs.funnel.addToCarts),
                                  "  Checkouts done:  " + count(inputs.funnel.checkoutCompletes),
                                  "",
                                  "SESSIONS",
                                  "  Total: " + count(inputs.sessions.totalSessions) + "   Purchased: " +
                                      count(inputs.sessions.purchased) + "   Abandoned: " +
                                      count(inputs.sessions.abandoned),
                                  "",
                                  "MERCHANDISING",
                              });
    // Unlike the kiosks and packages, an empty list here prints no "(none)" line, just the
    // heading.
    for (const auto& stat : inputs.merchandising) {
        lines.push_back("  " + fit(stat.kind, kMerchColumn) + " shown " + count(stat.shown) + "  accepted " +
                        count(stat.accepted) + " (" + statistics::roundedPercent(statistics::acceptancePercent(stat)) +
                        ")  " + moneyText(stat.revenue));
    }
    // These two counts cover all days, unlike the sections above, which describe the day in the
    // title.
    lines.insert(lines.end(), {"", "DIGITAL CONTACTS",
                               "  Delivered: " + count(inputs.contactsDelivered) +
                                   "   Pending: " + count(inputs.contactsPending)});

    std::string text;
    // The line feed goes before each line but the first, so an empty string in the list becomes a
    // blank line and the text ends without one.
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (index > 0) text += '\n';
        text += lines[index];
    }
    return text;
}

}  // namespace mevo
