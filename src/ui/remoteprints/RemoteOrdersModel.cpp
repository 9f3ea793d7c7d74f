/*
 * Turns order groups into table cells and fetches a row's picture only when a view asks for it.
 * data answers texts straight from the group, while thumbnailRole also starts the read through
 * requestThumbnail, and the finished image is announced with dataChanged. setGroups replaces the
 * rows and raises the load number; the worker and both completions compare it with the number they
 * started with, so a late result never lands in a row of a newer list.
 */
#include "ui/remoteprints/RemoteOrdersModel.h"

#include <QApplication>
#include <QFontDatabase>

#include "ui/common/BackgroundTask.h"
#include "ui/common/ElidedLabel.h"
#include "ui/common/JobBadgeWidgets.h"
#include "ui/common/ToneColors.h"
#include "ui/remoteprints/RemoteThumbnailImage.h"

namespace mevo {
namespace {

const QString kNone = QStringLiteral("\u2014");

QString text(const std::string& value) { return QString::fromStdString(value); }

QFont captionFont(bool monospaced) {
    // The fixed font brings its own size, so the 0.9 applies to that size and not to the
    // application font's.
    QFont font = monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QApplication::font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    return font;
}

}  // namespace

RemoteOrdersModel::RemoteOrdersModel(RemoteJobThumbnail::ImagesFolder imagesFolder, QObject* parent,
                                     std::function<void(std::function<void()>)> decodes)
    : QAbstractTableModel(parent),
      decodes_(decodes ? std::make_unique<BackgroundTask>(std::move(decodes)) : std::make_unique<BackgroundTask>(2)),
      imagesFolder_(std::move(imagesFolder)) {}

// Drains the decodes: a running one is awaited, those not started are dropped.
RemoteOrdersModel::~RemoteOrdersModel() = default;

void RemoteOrdersModel::setGroups(std::vector<RemoteOrderGroup> groups, qreal devicePixelRatio) {
    beginResetModel();
    groups_ = std::move(groups);
    // thumbnails_ and requested_ are indexed by the same row number as groups_, so all three must
    // change size together, inside the reset.
    thumbnails_.assign(groups_.size(), QImage());
    requested_.assign(groups_.size(), false);
    // Reads still running for the old rows do not count down later, since their load number no
    // longer matches; starting from zero is therefore exact.
    pending_ = 0;
    // QSize rounds each side: at ratio 1.5 the 44 by 33 frame becomes 66 by 50.
    pixels_ = kThumbnailSize * devicePixelRatio;
    ++*load_;
    endResetModel();
}

void RemoteOrdersModel::requestThumbnail(std::size_t row) const {
    if (requested_[row] || !imagesFolder_) return;
    // Set before the path is looked at, so a row without a picture is also asked about only once
    // and not at each repaint.
    requested_[row] = true;
    auto path = groups_[row].firstImagePath();
    if (path.empty()) return;
    ++pending_;
    const std::uint64_t load = *load_;
    auto* self = const_cast<RemoteOrdersModel*>(this);
    // The worker gets copies of the folder function, path and size and shares the load counter, so
    // it reads no member of the model from its own thread. The model itself is touched only in the
    // completions.
    decodes_->run(
        self,
        [folder = imagesFolder_, path = std::move(path), pixels = pixels_, current = load_, load] {
            // Replaced before it started: nothing is read.
            if (*current != load) return QImage();
            return loadRemoteThumbnail(folder(), path, pixels);
        },
        [self, load, row](QImage image) {
            if (load != *self->load_) return;  // a newer load replaced the rows
            --self->pending_;
            // A picture that could not be read leaves the row's null image in place, and
            // requested_ stays set, so it is not tried again before the next setGroups.
            if (image.isNull()) return;
            self->thumbnails_[row] = std::move(image);
            const auto cell = self->index(static_cast<int>(row), thumbnail);
            // The repaint this causes asks for thumbnailRole again, but requested_ is set by then,
            // so it gets the image and starts no new read.
            Q_EMIT self->dataChanged(cell, cell, {thumbnailRole});
        },
        [self, load](const QString&) {
            if (load == *self->load_) --self->pending_;
        });
}

int RemoteOrdersModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children; only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(groups_.size());
}

int RemoteOrdersModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant RemoteOrdersModel::displayText(const RemoteOrderGroup& group, int column) const {
    switch (column) {
    case time: return text(timeOfDayPart(group.latestCreatedAt()));
    case orderId: return group.hasOrderId() ? text(*group.orderId) : kNone;
    case code: return text(group.codesText());
    case prints: return QString::number(group.printCount());
    case products: return text(group.productsText());
    // Empty when there are routes, because the delegate draws badges for them; the dash is the
    // text it draws when there are none.
    case delivery: return group.routes().empty() ? kNone : QString();
    case accountLocation: {
        const auto where = group.accountLocationText();
        return where.empty() ? kNone : text(where);
    }
    case status: return text(group.status());
    default: return {};
    }
}

// Gives words where the shown cell has a picture, badges or a bare number. A code A12 at table 7
// is read as "A12, Table 7", and columns without a wording of their own fall back to the display
// text.
QString RemoteOrdersModel::accessibleText(const RemoteOrderGroup& group, int column) const {
    switch (column) {
    case thumbnail: return tr("Print image");
    case prints: return text(printCountText(group.printCount()));
    case delivery: {
        const auto routes = group.routes();
        if (routes.empty()) return tr("No delivery details");
        QStringList names;
        for (const auto route : routes) names << routeAccessibleName(route);
        return names.join(QStringLiteral(", "));
    }
    case code: {
        const auto table = group.table();
        const QString codes = text(group.codesText());
        return table ? tr("%1, Table %2").arg(codes, text(*table)) : codes;
    }
    default: return displayText(group, column).toString();
    }
}

QVariant RemoteOrdersModel::data(const QModelIndex& index, int role) const {
    // Also turns away an index kept from a longer list, which would otherwise read past the end of
    // groups_.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    const RemoteOrderGroup& group = groups_[row];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole: return displayText(group, column);
    case thumbnailRole: {
        if (column != thumbnail) return {};
        requestThumbnail(row);
        return QVariant::fromValue(thumbnails_[row]);
    }
    case tableRole: {
        const auto table = group.table();
        // The delegate takes an invalid value as the sign to draw the code alone, on one line.
        return column == code && table ? QVariant(text(*table)) : QVariant();
    }
    case routesRole: {
        if (column != delivery) return {};
        QVariantList routes;
        // Passed as int because the delegate builds the route value back from an int.
        for (const auto route : group.routes()) routes << static_cast<int>(RemotePrintRoute::Value(route));
        return routes;
    }
    case Qt::AccessibleTextRole: return accessibleText(group, column);
    case Qt::ToolTipRole:
        if (column == accountLocation) {
            const auto where = group.accountLocationText();
            return where.empty() ? QVariant() : QVariant(plainTextToolTip(text(where)));
        }
        if (column == code) {
            const auto table = group.table();
            return table ? QVariant(plainTextToolTip(tr("Table %1").arg(text(*table)))) : QVariant();
        }
        if (column == orderId || column == products) return plainTextToolTip(displayText(group, column).toString());
        return {};
    case Qt::FontRole:
        if (column == time || column == orderId) return captionFont(true);
        if (column == products || column == accountLocation) return captionFont(false);
        if (column == prints) {
            // Only the family changes here, so the count keeps the application font's full size,
            // unlike the smaller caption columns.
            QFont font = QApplication::font();
            font.setStyleHint(QFont::Monospace);
            font.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
            return font;
        }
        return {};
    case Qt::ForegroundRole: {
        // Compares the displayed text and not the group's fields, so products are dimmed too when
        // productsText itself yields the dash. Delivery is left out, as the delegate colours its
        // own dash.
        const bool missing = (column == products || column == accountLocation || column == orderId) &&
                             displayText(group, column).toString() == kNone;
        return missing ? QVariant(toneColor(TextTone::secondary, QApplication::palette())) : QVariant();
    }
    default: return {};
    }
}

QVariant RemoteOrdersModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case thumbnail: return QString();
    case time: return tr("Time");
    case orderId: return tr("Order ID");
    case code: return tr("Code");
    case prints: return tr("Prints");
    case products: return tr("Products");
    case delivery: return tr("Delivery");
    case accountLocation: return tr("Account \u00b7 Location");
    case status: return tr("Status");
    default: return {};
    }
}

}  // namespace mevo
