#pragma once

#include <QString>
#include <string_view>

#include "models/RemotePrintRoute.h"
#include "ui/common/Badge.h"

namespace mevo {

// The marks of a print job, shared by the dashboard, the job history and the remote prints.
BadgeContent routeBadgeContent(RemotePrintRoute route);
BadgeContent statusBadgeContent(const QString& status);
BadgeContent sourceBadgeContent(const QString& source);
// How a route badge reads aloud: "Delivery: Ship to home".
QString routeAccessibleName(RemotePrintRoute route);

// A delivery route: its label and symbol; read aloud as "Delivery: <label>".
class RouteBadge : public Badge {
    Q_OBJECT
public:
    explicit RouteBadge(RemotePrintRoute route, QWidget* parent = nullptr);
};

// A job status as stored, coloured by what it means.
class StatusBadge : public Badge {
    Q_OBJECT
public:
    explicit StatusBadge(const QString& status, QWidget* parent = nullptr);
};

// Where a job came from ("local", "remote"), as stored.
class SourceBadge : public Badge {
    Q_OBJECT
public:
    explicit SourceBadge(const QString& source, QWidget* parent = nullptr);
};

}  // namespace mevo
