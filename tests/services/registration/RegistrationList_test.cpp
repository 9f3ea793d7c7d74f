/*
 * Checks the plain rules behind the registration list: how a typed address becomes a base URL,
 * which records are listed and under what name and order, what proves a guest's identity, and
 * which order lines are offered. These are direct function calls with the day passed in, so no
 * server or clock is needed. The tests on records start from todays(), which passes the rules as
 * it stands, and alter single fields, so a failing case points to one rule. The bridge's tests see
 * the same rules at work over HTTP.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <unicode/locid.h>

#include "services/registration/RegistrationList.h"

namespace mevo {
namespace {

using registrations::ListQuery;

// Has the form in which the records' dates begin, year first. A date written month first or cut
// short therefore never counts as today.
constexpr const char* kToday = "2026-03-05";

// The sort follows ICU's default locale. Setting it affects the whole process and is not undone
// afterwards.
void pinLocale() {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
}

// A registration of today that a kiosk may list without a query.
RegRecord todays(std::int64_t id = 1) {
    RegRecord record;
    record.id = id;
    record.firstName = "Ada";
    record.lastName = "Lovelace";
    record.email = "ada@example.com";
    // Only the digits count, 5550001234 here: a query may match anywhere in them, while a proof
    // needs the last four.
    record.phone = "(555) 000-1234";
    record.code = "PX42";
    // The one status in these cases that is listed without a query; "checkout" needs one, and
    // others such as "waiting" stay out even with one.
    record.status = "previewing";
    record.updatedAt = std::string(kToday) + "T10:00:00Z";
    return record;
}

TEST(RegistrationBaseUrlTest, MakesTheTypedAddressAbsolute) {
    struct Case {
        const char* setting;
        std::optional<std::string> base;
    };
    const std::vector<Case> cases{
        {" 127.0.0.1:8080/ ", "http://127.0.0.1:8080"},
        {"\t127.0.0.1:8080", "http://127.0.0.1:8080"},
        // A pasted no-break space is a blank, not part of the host.
        {"\u00a0reg.local:8080\u00a0", "http://reg.local:8080"},
        {"http://127.0.0.1:8080//", "http://127.0.0.1:8080/"},
        {"HTTP://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"HTTPS://reg.example", "https://reg.example"},
        {"https://reg.example/base/", "https://reg.example/base"},
        // Begins with "http" but names no scheme: a host like any other.
        {"httpreg.local:8080", "http://httpreg.local:8080"},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"\u00a0\t", std::nullopt},
        {"http://", std::nullopt},
        {"reg local", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(registrations::baseURL(c.setting), c.base);
    }
}

TEST(RegistrationListTest, ListsTodaysRegistrationsThatMatchTheQuery) {
    struct Case {
        const char* name;
        // A plain function pointer suffices because the lambdas capture nothing, which keeps a
        // case to one row of data.
        void (*change)(RegRecord&);
        const char* query;
        bool listed;
    };
    // The blank query is tried with "checkout" on purpose: were it taken for a real query, the
    // status alone would no longer keep the record out.
    const std::vector<Case> cases{
        {"previewing, no query", [](RegRecord&) {}, "", true},
        {"blank query is no query", [](RegRecord& r) { r.status = "checkout"; }, " \t\u00a0", false},
        {"checkout needs a query", [](RegRecord& r) { r.status = "checkout"; }, "", false},
        {"checkout found by a query", [](RegRecord& r) { r.status = "checkout"; }, "ada", true},
        {"status compared exactly", [](RegRecord& r) { r.status = "Previewing"; }, "", false},
        {"unknown status", [](RegRecord& r) { r.status = "waiting"; }, "ada", false},
        {"no status", [](RegRecord& r) { r.status.reset(); }, "ada", false},
        {"no code", [](RegRecord& r) { r.code.reset(); }, "", false},
        {"empty code", [](RegRecord& r) { r.code = ""; }, "", false},
        {"updated yesterday, reserved today",
         [](RegRecord& r) {
             r.updatedAt = "2026-03-04T23:00:00Z";
             // One date of today is enough: the reservation counts although the update was on the
             // day before.
             r.reservationTime = "2026-03-05 18:30";
         },
         "", true},
        {"only created today, with a blank and a time",
         [](RegRecord& r) {
             // With the update time gone and no reservation, the creation date alone has to carry
             // the record. A blank may stand where other dates have a T.
             r.updatedAt.reset();
             r.createdAt = "2026-03-05 09:15:00";
         },
         "", true},
        {"dates month first", [](RegRecord& r) { r.updatedAt = "03/05/2026 10:00"; }, "", false},
        {"a date too short", [](RegRecord& r) { r.updatedAt = "2026-03-0"; }, "", false},
        {"another day", [](RegRecord& r) { r.updatedAt = "2026-03-04T10:00:00Z"; }, "", false},
        {"last name in lower case", [](RegRecord&) {}, "lovelace", true},
        {"first and last name", [](RegRecord&) {}, " Ada Lovelace ", true},
        {"e-mail, case aside", [](RegRecord&) {}, "ADA@EXAMPLE", true},
        {"photo code", [](RegRecord&) {}, "px4", true},
        {"phone digits with a dash", [](RegRecord&) {}, "12-34", true},
        {"phone digits out of order", [](RegRecord&) {}, "4321", false},
        // Arabic-Indic digits are numbers too, but not the phone's digits.
        {"other script's digits", [](RegRecord&) {}, "\u0661\u0662\u0663\u0664", false},
        {"no match", [](RegRecord&) {}, "grace", false},
        {"nameless, found by phone",
         [](RegRecord& r) {
             // A record without a name can still be found: "000" lies in the middle of 5550001234.
             r.firstName.reset();
             r.lastName.reset();
         },
         "000", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record for each case, so that no change carries over to the next.
        auto record = todays();
        c.change(record);
        EXPECT_EQ(registrations::isListed(record, ListQuery(c.query), kToday), c.listed);
    }
}

TEST(RegistrationListTest, SummariesCarryNoContactDetails) {
    struct Case {
        std::optional<std::string> first;
        std::optional<std::string> last;
        std::string name;
    };
    // Both parts are trimmed and blank ones skipped, so no stray space is left between or around
    // them. When neither remains, the id makes the name: 17 gives "Guest #17".
    const std::vector<Case> cases{
        {"Ada", "Lovelace", "Ada Lovelace"},
        {"Ada", std::nullopt, "Ada"},
        {std::nullopt, "Lovelace", "Lovelace"},
        {" Ada\u00a0", "", "Ada"},
        {std::nullopt, std::nullopt, "Guest #17"},
        {"\t", " ", "Guest #17"},
    };
    for (const auto& c : cases) {
        auto record = todays(17);
        record.firstName = c.first;
        record.lastName = c.last;
        record.reservationTime = "2026-03-05T18:30:00";
        const auto summary = registrations::summary(record);
        EXPECT_EQ(summary, (RegSummary{17, c.name, "2026-03-05T18:30:00"}));
        // Compares the whole object, so an added key such as a phone or an e-mail would fail here.
        EXPECT_EQ(summary.toJson(), (nlohmann::json{{"id", 17}, {"name", c.name}, {"reservationTime", "2026-03-05T18:30:00"}}));
    }
}

TEST(RegistrationListTest, SortsByNameLetterCaseAsideKeepingTheServersOrderForEqualNames) {
    pinLocale();
    std::vector<RegRecord> records;
    const std::vector<std::string> names{"bob", "Alice", "carol", "Bob"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The ids 1 to 4 record the server's order, which is what tells the two Bobs apart in the
        // result.
        auto record = todays(static_cast<std::int64_t>(i + 1));
        record.firstName = names[i];
        record.lastName.reset();
        records.push_back(record);
    }
    records.push_back(todays(9));
    records.back().status = "complete";  // not listed without a query
    const auto list = registrations::listFor(records, ListQuery(""), kToday);
    std::vector<std::pair<std::int64_t, std::string>> seen;
    for (const auto& summary : list) seen.emplace_back(summary.id, summary.name);
    // "bob" (1) and "Bob" (4) tie once case is set aside, so the earlier one stays ahead; an
    // unstable sort could swap them.
    EXPECT_EQ(seen, (std::vector<std::pair<std::int64_t, std::string>>{{2, "Alice"}, {1, "bob"}, {4, "Bob"}, {3, "carol"}}));
}

TEST(RegistrationConfirmationTest, AcceptsTheLastFourPhoneDigitsOrElseTheEmail) {
    struct Case {
        const char* name;
        std::optional<std::string> last4;
        std::optional<std::string> email;
        bool accepted;
    };
    // The digits must be exactly four after dashes are dropped: "01234" fails although it ends in
    // the right ones, and "0001" fails because it lies inside the phone but not at its end. Either
    // proof is enough, so wrong digits don't spoil a right e-mail.
    const std::vector<Case> cases{
        {"last four", "1234", std::nullopt, true},
        {"two pairs with a dash", "12-34", std::nullopt, true},
        {"not the last four", "0001", std::nullopt, false},
        {"three digits", "234", std::nullopt, false},
        {"five digits", "01234", std::nullopt, false},
        {"three digits, then the e-mail", "234", "ada@example.com", true},
        {"wrong digits, right e-mail", "9999", "ada@example.com", true},
        {"e-mail with blanks and capitals", std::nullopt, " Ada@Example.COM\u00a0", true},
        {"another e-mail", std::nullopt, "eve@example.com", false},
        {"blank e-mail", std::nullopt, "  ", false},
        {"nothing given", std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(registrations::confirms(todays(), c.last4, c.email), c.accepted);
    }

    // The stored address is compared as the server wrote it, lower-cased but not trimmed.
    auto spaced = todays();
    // The typed address loses its blanks and the stored one keeps its trailing one, so the two
    // can't be equal, even when the guest types that blank too.
    spaced.email = "Guest@Example.com ";
    EXPECT_FALSE(registrations::confirms(spaced, std::nullopt, "guest@example.com "));
    EXPECT_FALSE(registrations::confirms(spaced, std::nullopt, "guest@example.com"));
    spaced.email = "guest@example.com";
    EXPECT_TRUE(registrations::confirms(spaced, std::nullopt, " Guest@Example.COM "));

    // A phone with fewer than four digits never passes, whatever is typed.
    auto shortPhone = todays();
    // Leaves the digits 123, which are not padded: "0123" is refused as well.
    shortPhone.phone = "12-3";
    EXPECT_FALSE(registrations::confirms(shortPhone, "0123", std::nullopt));
    shortPhone.phone.reset();
    EXPECT_FALSE(registrations::confirms(shortPhone, "1234", std::nullopt));
}

TEST(RegistrationPackagesTest, OffersOrdinaryLinesAndExtraTillLinesOnly) {
    // Three of the five lines remain, in the order given. The saving and the plain till line drop
    // out, whereas the extra print is kept although it is a till line too.
    const std::vector<OrderPackageRecord> lines{
        {"Saving", "S1", -5, false, std::nullopt, "voucher", std::nullopt},
        {"Till line", "T1", 3, false, true, std::nullopt, std::nullopt},
        {"Extra print", "X1", 4.5, true, true, std::nullopt, "upsell"},
        {"Photo pack", std::nullopt, 19.99, false, std::nullopt, std::nullopt, std::nullopt},
        {"Not a till line", "N1", 2, false, false, std::nullopt, std::nullopt},
    };
    // "Photo pack" has no code, which becomes an empty string and does not cost the line its
    // place.
    EXPECT_EQ(registrations::prepurchasedPackages(lines),
              (std::vector<PrepurchasedPackage>{{"Extra print", "X1", 4.5, true},
                                                {"Photo pack", "", 19.99, false},
                                                {"Not a till line", "N1", 2, false}}));
}

}  // namespace
}  // namespace mevo
