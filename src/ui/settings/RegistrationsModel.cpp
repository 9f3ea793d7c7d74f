/*
 * Keeps all loaded contacts beside the filtered ones and answers a table view's questions about
 * the filtered ones. setRows() and setFilter() both end in refilter(), which derives shown_ from
 * rows_ within a model reset and then announces the change. data() and headerData() change
 * nothing: they choose an answer by column and role, and data() takes the wording of times, badges
 * and tool tips from helper functions.
 */
#include "ui/settings/RegistrationsModel.h"

#include <QFontDatabase>

#include "ui/settings/RegistrationRows.h"

namespace mevo {
namespace {

const QString kDash = QStringLiteral("\u2014");

// fromStdString() reads the bytes as UTF-8.
QString text(const std::string& value) { return QString::fromStdString(value); }

// Starts from the application's default font: 10 pt there gives 8.5 pt here.
QFont captionFont() {
    QFont font;
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

}  // namespace

void RegistrationsModel::setRows(std::vector<ContactSummary> rows) {
    rows_ = std::move(rows);
    refilter();
}

void RegistrationsModel::setFilter(const QString& search, bool pendingOnly) {
    search_ = search;
    pendingOnly_ = pendingOnly;
    refilter();
}

// Filters afresh from rows_, so a loosened filter brings rows back. shown_ is replaced between
// begin and end because views hold indexes into the old rows; the signal comes last so that its
// listeners already read the new ones.
void RegistrationsModel::refilter() {
    beginResetModel();
    shown_ = filteredRegistrations(rows_, search_, pendingOnly_);
    endResetModel();
    Q_EMIT rowsChanged();
}

int RegistrationsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int RegistrationsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant RegistrationsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const ContactSummary& row = shown_[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    // The contact column is settled here for every role. What the switch doesn't name gets an
    // invalid value, so the font and alignment branches further down are not reached for it.
    if (column == contact) {
        const ContactCell cell = contactCell(row);
        switch (role) {
        case emailRole: return cell.email.isEmpty() ? QVariant() : QVariant(cell.email);
        case phoneRole: return cell.phone.isEmpty() ? QVariant() : QVariant(cell.phone);
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: {
            if (cell.dash) return kDash;
            QStringList lines;
            if (!cell.email.isEmpty()) lines << cell.email;
            if (!cell.phone.isEmpty()) lines << cell.phone;
            // The break stands only between two lines: with one of them missing the text is the
            // other alone.
            return lines.join(u'\n');
        }
        default: return {};
        }
    }
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        switch (column) {
        case code: return text(row.code);
        case kiosk: return text(row.kioskId);
        case time: return registrationTimeText(row.createdAt);
        case status: return registrationBadge(registrationStatus(row)).title;
        default: return {};
        }
    }
    if (role == statusRole && column == status) return static_cast<int>(registrationStatus(row));
    if (role == Qt::ToolTipRole && column == status) {
        const QString tip = registrationToolTip(row);
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    if (role == Qt::FontRole) {
        if (column == code) return QFontDatabase::systemFont(QFontDatabase::FixedFont);
        if (column == kiosk || column == time) return captionFont();
    }
    if (role == Qt::TextAlignmentRole) {
        const Qt::Alignment horizontal = column == time || column == status ? Qt::AlignRight : Qt::AlignLeft;
        return static_cast<int>(horizontal | Qt::AlignVCenter);
    }
    return {};
}

QVariant RegistrationsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::TextAlignmentRole) {
        // The same sides as in data(), so that titles stand over their values; change both
        // together.
        const Qt::Alignment horizontal = section == time || section == status ? Qt::AlignRight : Qt::AlignLeft;
        return static_cast<int>(horizontal | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole) return {};
    switch (section) {
    case code: return tr("Code");
    case contact: return tr("Email / Phone");
    case kiosk: return tr("Kiosk");
    case time: return tr("Time");
    case status: return tr("Status");
    default: return {};
    }
}

}  // namespace mevo
