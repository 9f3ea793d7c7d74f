#pragma once

#include <QString>
#include <cstddef>
#include <string_view>
#include <vector>

#include "models/ContactRecords.h"
#include "models/TextTone.h"

// The registrations list's rules, kept apart from its widgets: which rows a search and the
// "Pending only" switch leave, how many wait for upload, and how a row's status, contact
// details and creation time read.
namespace mevo {

enum class RegistrationStatus { sent, pending, retrying };

// Sent once uploaded, whatever the attempts; else Pending before the first failed attempt,
// Retrying after it.
RegistrationStatus registrationStatus(const ContactSummary& contact);

struct RegistrationBadge {
    QString title;
    std::string_view symbol;
    TextTone tone;
};
RegistrationBadge registrationBadge(RegistrationStatus status);

// A Retrying row's last failure as a tooltip that shows it as written (an error text may look
// like markup); empty for other rows and when no failure text is stored.
QString registrationToolTip(const ContactSummary& contact);

// Rows not yet uploaded, Pending and Retrying alike.
std::size_t pendingCount(const std::vector<ContactSummary>& rows);

// `rows` in their order: only those not uploaded when `pendingOnly`, then, unless `search`
// is empty, those whose code, e-mail or phone holds it, letter case aside. The search is
// taken as typed (spaces included); kiosk, failure and time are not searched.
std::vector<ContactSummary> filteredRegistrations(const std::vector<ContactSummary>& rows, const QString& search,
                                                  bool pendingOnly);

// The contact cell: the e-mail, when present and not empty, above the phone, when present
// and not empty; a dash only when both are absent (present but empty leaves the cell blank).
struct ContactCell {
    QString email;
    QString phone;
    bool dash = false;
};
ContactCell contactCell(const ContactSummary& contact);

// The time of day of a "yyyy-MM-dd HH:mm…" creation time ("T" between date and time
// allowed) in the locale's short time format. Shorter than 16 characters: as stored; a
// longer text that does not parse: its last five characters. Characters are the ones a
// reader sees, so a combined letter is never split.
QString registrationTimeText(const std::string& createdAt);

}  // namespace mevo
