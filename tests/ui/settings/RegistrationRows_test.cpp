/*
 * Checks the functions that turn stored contact rows into what the list shows: the search and
 * pending filter, the status badge with its tooltip, the contact cell and the time text. They are
 * called directly, with no window or database, mostly through tables of cases whose input is
 * printed on failure. The one shared state is the process-wide default locale, which a scope
 * object changes and puts back.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QTextDocument>
#include <QTime>

#include "ui/settings/RegistrationRows.h"

namespace mevo {
namespace registration_rows_test {

// The kiosk and creation time are the same in every row; the fixed kiosk lets a search for it
// prove that the field is not matched.
ContactSummary contact(std::string code, std::optional<std::string> email, std::optional<std::string> phone,
                       bool uploaded = false, std::int64_t attempts = 0) {
    ContactSummary row;
    row.code = std::move(code);
    row.email = std::move(email);
    row.phone = std::move(phone);
    row.uploaded = uploaded;
    row.attempts = attempts;
    row.kioskId = "Kiosk-7";
    row.createdAt = "2024-05-01 14:03:22";
    return row;
}

std::vector<std::string> codes(const std::vector<ContactSummary>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row.code);
    return out;
}

// What a tooltip shows once Qt has read it (as rich text when it looks like markup).
QString shownToolTip(const QString& tip) {
    // Reads the tip as a user would see it. Escaped markup such as "&lt;b&gt;" inside a rich text
    // tip comes back as "<b>", while an unescaped tag would be swallowed, so a comparison with the
    // raw error text catches missing escaping.
    if (!Qt::mightBeRichText(tip)) return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

class LocaleScope {
public:
    // The old default is copied before the new one is set, as the initialiser runs ahead of the
    // body. The destructor restores it even when an ASSERT leaves the test early.
    explicit LocaleScope(const QLocale& locale) : previous_(QLocale()) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(previous_); }

private:
    QLocale previous_;
};

// The rows differ where the filters look: XYZ9 and DEF4 are uploaded, XYZ9 has no email, K77 has
// no phone, and K77's email holds three spaces in a row.
const std::vector<ContactSummary> kRows = {
    contact("abc123", "guest@example.com", "+1 555 0100"),
    contact("XYZ9", std::nullopt, "0412 345 678", true, 2),
    contact("K77", "Ann   Lee@example.com", std::nullopt, false, 3),
    contact("DEF4", "\u00c9LODIE@EXAMPLE.FR", std::nullopt, true),
};

TEST(RegistrationRowsTest, SearchMatchesCodeEmailOrPhoneAsTyped) {
    struct Case {
        QString search;
        bool pendingOnly;
        std::vector<std::string> expected;
    };
    // Results keep the order of kRows. "example" also matches DEF4 once case is ignored, but that
    // row is uploaded, so with pendingOnly just abc123 and K77 remain.
    const Case cases[] = {
        {"", false, {"abc123", "XYZ9", "K77", "DEF4"}},
        {"ABC", false, {"abc123"}},
        {"345 6", false, {"XYZ9"}},
        {"kiosk-7", false, {}},     // the kiosk is not searched
        {"   ", false, {"K77"}},    // spaces are matched as typed, not trimmed
        {" 555", false, {"abc123"}},
        {"\u00e9lodie", false, {"DEF4"}},  // letter case aside beyond ASCII
        {"", true, {"abc123", "K77"}},
        {"example", true, {"abc123", "K77"}},
        {"XYZ", true, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(codes(filteredRegistrations(kRows, c.search, c.pendingOnly)), c.expected)
            << c.search.toStdString() << " pendingOnly=" << c.pendingOnly;
    }
    // The two rows not uploaded are abc123 and K77; K77's three failed attempts do not take it out
    // of the count.
    EXPECT_EQ(pendingCount(kRows), 2u);
    EXPECT_EQ(pendingCount({}), 0u);
}

// Being uploaded outranks earlier failures: three attempts and an old error still give Sent with
// no tooltip. Without an upload, one attempt is enough to turn Pending into Retrying.
TEST(RegistrationRowsTest, StatusBadgeAndItsToolTip) {
    auto retrying = contact("R1", std::nullopt, std::nullopt, false, 2);
    retrying.lastError = "<b>x</b>";
    auto sentDespiteFailures = contact("S1", std::nullopt, std::nullopt, true, 3);
    sentDespiteFailures.lastError = "old failure";
    auto retryingWithoutReason = contact("R2", std::nullopt, std::nullopt, false, 1);
    struct Case {
        ContactSummary row;
        RegistrationStatus status;
        QString title;
        QString toolTip;
    };
    const Case cases[] = {
        {sentDespiteFailures, RegistrationStatus::sent, "Sent", ""},
        {contact("P1", std::nullopt, std::nullopt, false, 0), RegistrationStatus::pending, "Pending", ""},
        {retrying, RegistrationStatus::retrying, "Retrying", "<b>x</b>"},
        {retryingWithoutReason, RegistrationStatus::retrying, "Retrying", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(registrationStatus(c.row), c.status) << c.row.code;
        EXPECT_EQ(registrationBadge(c.status).title, c.title) << c.row.code;
        const QString tip = registrationToolTip(c.row);
        EXPECT_EQ(shownToolTip(tip), c.toolTip) << c.row.code;
        // The tip itself must be empty, since markup wrapped around nothing would also read back
        // as an empty text.
        if (c.toolTip.isEmpty()) {
            EXPECT_TRUE(tip.isEmpty()) << c.row.code;
        }
    }
    EXPECT_EQ(registrationBadge(RegistrationStatus::retrying).tone, TextTone::orange);
    EXPECT_EQ(registrationBadge(RegistrationStatus::sent).tone, TextTone::green);
}

TEST(RegistrationRowsTest, ContactCellShowsADashOnlyWhenBothAreAbsent) {
    const auto none = contactCell(contact("A", std::nullopt, std::nullopt));
    EXPECT_TRUE(none.dash);
    // An empty string counts as present, so the cell stays blank; the dash needs both values to be
    // absent.
    const auto blank = contactCell(contact("B", std::string(), std::nullopt));
    EXPECT_FALSE(blank.dash);
    EXPECT_TRUE(blank.email.isEmpty());
    EXPECT_TRUE(blank.phone.isEmpty());
    const auto both = contactCell(contact("C", "a@b.c", "555"));
    EXPECT_FALSE(both.dash);
    EXPECT_EQ(both.email, "a@b.c");
    EXPECT_EQ(both.phone, "555");
}

TEST(RegistrationRowsTest, TimeTextShowsTheTimeOfDayOrFallsBack) {
    LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    // The expected text comes from Qt because the space before AM or PM is not the same in every
    // version. The check below confirms that the 12-hour form is in force.
    const QString twoPast = QLocale().toString(QTime(14, 3), QLocale::ShortFormat);
    ASSERT_TRUE(twoPast.startsWith("2:03")) << twoPast.toStdString();
    struct Case {
        std::string stored;
        QString expected;
    };
    // A valid date and time gives the time of day. Other text of 16 or more characters gives its
    // last five, so the 17 characters of "not a date at all" end as "t all", and shorter text
    // stays as stored. Length is counted in whole characters: fifteen accented letters are 30 code
    // units but remain unchanged, and a sixteenth brings the cut.
    const Case cases[] = {
        {"2024-05-01 14:03:22", twoPast},
        {"2024-05-01T14:03:22", twoPast},
        {"2024-05-01 14:03", twoPast},
        {"2024-05-01 14:0", "2024-05-01 14:0"},            // 15 characters: as stored
        {"", ""},
        {"not a date at all", "t all"},
        {"2024-5-01 14:03:22", "03:22"},                   // digits are fixed
        {"2024-05-01 +4:03:22", "03:22"},                  // no sign where a digit belongs
        {"2024-02-30 14:03:22", "03:22"},                  // no such day
        {"2024-05-01 24:03:22", "03:22"},
        // Sixteen characters as a reader counts them, more code units: never parsed, and the
        // last five are whole characters.
        {"2024-05-01 14:0e\u0301", "14:0e\u0301"},
        {"ab\U0001F600cdefghijklmn\U0001F600", "klmn\U0001F600"},
        {"a\u0301b\u0301c\u0301d\u0301e\u0301f\u0301g\u0301h\u0301i\u0301j\u0301k\u0301l\u0301m\u0301n\u0301o\u0301",
         "a\u0301b\u0301c\u0301d\u0301e\u0301f\u0301g\u0301h\u0301i\u0301j\u0301k\u0301l\u0301m\u0301n\u0301o\u0301"},
        {"a\u0301b\u0301c\u0301d\u0301e\u0301f\u0301g\u0301h\u0301i\u0301j\u0301k\u0301l\u0301m\u0301n\u0301o\u0301p\u0301",
         "l\u0301m\u0301n\u0301o\u0301p\u0301"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(registrationTimeText(c.stored), c.expected) << c.stored;
    }
}

}  // namespace registration_rows_test
}  // namespace mevo
