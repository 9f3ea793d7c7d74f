/*
 * Turns stored contact records into what a registrations list shows: a status with its badge and
 * tooltip, the rows a filter keeps, the contact details and a time of day. The functions keep no
 * state between calls and leave their input unchanged. Status follows from the upload flag and the
 * attempt count, while filtering and counting look at the flag alone. The time text takes two
 * steps: lengths are counted in characters as a reader sees them, then digits are read at fixed
 * positions.
 */
#include "ui/settings/RegistrationRows.h"

#include <QDate>
#include <QLocale>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTime>
#include <algorithm>
#include <optional>

namespace mevo {
namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }

// A missing value becomes an empty string, which contains no non-empty search text, so it never
// matches.
QString lowered(const std::optional<std::string>& value) { return value ? text(*value).toLower() : QString(); }

// The offsets at which the reader's characters start, and the text's end.
std::vector<qsizetype> characterBoundaries(const QString& value) {
    // Holds one entry more than there are characters: "abc" gives 0, 1, 2, 3 and an empty text
    // gives just 0. The finder returns -1 past the end, which stops the loop.
    std::vector<qsizetype> boundaries{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, value);
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) boundaries.push_back(at);
    return boundaries;
}

// Digits only, no sign or blank: the stored text is read exactly as the database writes it.
std::optional<int> fixedDigits(const QString& value, qsizetype from, qsizetype count) {
    // The caller ensures the range lies inside the text. "07" gives 0, then 0 * 10 + 7 = 7.
    int number = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = value.at(i).unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        number = number * 10 + (c - u'0');
    }
    return number;
}

// "yyyy-MM-dd HH:mm", nothing more and nothing less.
std::optional<QTime> parseMinute(const QString& value) {
    // The length is tested first, so the fixed positions read after it exist.
    if (value.size() != 16 || value[4] != u'-' || value[7] != u'-' || value[10] != u' ' || value[13] != u':') {
        return std::nullopt;
    }
    const auto year = fixedDigits(value, 0, 4), month = fixedDigits(value, 5, 2), day = fixedDigits(value, 8, 2);
    const auto hour = fixedDigits(value, 11, 2), minute = fixedDigits(value, 14, 2);
    if (!year || !month || !day || !hour || !minute) return std::nullopt;
    // The date is checked although only the time is returned: 30 February with a good time is
    // still rejected.
    if (!QDate(*year, *month, *day).isValid()) return std::nullopt;
    const QTime time(*hour, *minute);
    if (!time.isValid()) return std::nullopt;
    return time;
}

}  // namespace

RegistrationStatus registrationStatus(const ContactSummary& contact) {
    if (contact.uploaded) return RegistrationStatus::sent;
    return contact.attempts < 1 ? RegistrationStatus::pending : RegistrationStatus::retrying;
}

RegistrationBadge registrationBadge(RegistrationStatus status) {
    switch (status) {
    case RegistrationStatus::sent: return {QStringLiteral("Sent"), "checkmark.circle.fill", TextTone::green};
    case RegistrationStatus::pending: return {QStringLiteral("Pending"), "clock", TextTone::secondary};
    case RegistrationStatus::retrying: return {QStringLiteral("Retrying"), "arrow.clockwise", TextTone::orange};
    }
    // Reached only by a value outside the enumerators, such as one cast from an unexpected
    // integer.
    return {QStringLiteral("Pending"), "clock", TextTone::secondary};
}

QString registrationToolTip(const ContactSummary& contact) {
    if (registrationStatus(contact) != RegistrationStatus::retrying || !contact.lastError || contact.lastError->empty()) {
        return {};
    }
    return Qt::convertFromPlainText(text(*contact.lastError));
}

std::size_t pendingCount(const std::vector<ContactSummary>& rows) {
    return static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), [](const auto& row) { return !row.uploaded; }));
}

std::vector<ContactSummary> filteredRegistrations(const std::vector<ContactSummary>& rows, const QString& search,
                                                  bool pendingOnly) {
    const QString needle = search.toLower();
    std::vector<ContactSummary> kept;
    for (const auto& row : rows) {
        if (pendingOnly && row.uploaded) continue;
        // One match among code, e-mail and phone is enough. Both sides are lowered, and an empty
        // search skips the test.
        if (!needle.isEmpty() && !text(row.code).toLower().contains(needle) && !lowered(row.email).contains(needle) &&
            !lowered(row.phone).contains(needle)) {
            continue;
        }
        kept.push_back(row);
    }
    return kept;
}

ContactCell contactCell(const ContactSummary& contact) {
    ContactCell cell;
    if (contact.email) cell.email = text(*contact.email);
    if (contact.phone) cell.phone = text(*contact.phone);
    cell.dash = !contact.email && !contact.phone;
    return cell;
}

QString registrationTimeText(const std::string& createdAt) {
    const QString stored = text(createdAt);
    const auto boundaries = characterBoundaries(stored);
    const auto characters = boundaries.size() - 1;
    if (characters < 16) return stored;
    QString spaced = stored;
    // Each T is replaced, but only the one between date and time can matter, since a letter
    // elsewhere in the first 16 characters fails the parse anyway.
    spaced.replace(u'T', u' ');
    // Replacing one letter by another keeps every character where it was.
    if (const auto time = parseMinute(spaced.left(boundaries[16]))) return QLocale().toString(*time, QLocale::ShortFormat);
    // With 20 characters the text starts at character 15. At least 16 are present here, so the
    // index cannot go below 11. The stored text is used, so a T in it survives.
    return stored.mid(boundaries[characters - 5]);
}

}  // namespace mevo
