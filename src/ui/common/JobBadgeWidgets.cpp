/*
 * Turns a route, a status or a source into badge content (text, icon, look) and shows it in a
 * matching Badge subclass. The constructors pass that content straight to Badge and add only an
 * object name, plus a spoken name for routes.
 */
#include "ui/common/JobBadgeWidgets.h"

#include "ui/common/SymbolIcons.h"

namespace mevo {
namespace {

// Passes pointer and length because a string_view need not end in a null character.
QString fromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

BadgeContent routeBadgeContent(RemotePrintRoute route) {
    return {fromView(route.label()), symbolIcon(routeSymbol(route)), routeBadgeLook(route)};
}

BadgeContent statusBadgeContent(const QString& status) {
    // The empty braces leave the icon unset; sourceBadgeContent does the same.
    return {status, {}, statusBadgeLook(status.toStdString())};
}

BadgeContent sourceBadgeContent(const QString& source) {
    return {source, {}, sourceBadgeLook(source.toStdString())};
}

QString routeAccessibleName(RemotePrintRoute route) {
    return RouteBadge::tr("Delivery: %1").arg(routeBadgeContent(route).text);
}

RouteBadge::RouteBadge(RemotePrintRoute route, QWidget* parent) : Badge(routeBadgeContent(route), parent) {
    setObjectName("RouteBadge");
    setAccessibleName(routeAccessibleName(route));
}

StatusBadge::StatusBadge(const QString& status, QWidget* parent) : Badge(statusBadgeContent(status), parent) {
    setObjectName("StatusBadge");
}

SourceBadge::SourceBadge(const QString& source, QWidget* parent) : Badge(sourceBadgeContent(source), parent) {
    setObjectName("SourceBadge");
}

}  // namespace mevo
