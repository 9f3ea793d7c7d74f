#pragma once

#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include "models/JobBadges.h"

class QPainter;

namespace mevo {

// A small marked word (a job's source or status, a delivery route): the text, with an icon
// before it when there is one, in the tone's colour on a rounded fill of the same colour.
struct BadgeContent {
    QString text;
    QIcon icon;
    BadgeLook look;
};

// The badges' font: smaller than the widget's and bold.
QFont badgeFont(const QFont& base);
QSize badgeSize(const BadgeContent& badge, const QFont& base);
// Draws the badge at the left of `area`, centred vertically, cut to the area's width.
void paintBadge(QPainter& painter, const QRect& area, const BadgeContent& badge, const QPalette& palette);

// A badge as a widget, read as static text; the accessible name is its text unless the
// caller names it.
class Badge : public QWidget {
    Q_OBJECT

public:
    explicit Badge(BadgeContent content, QWidget* parent = nullptr);
    const BadgeContent& content() const { return content_; }
    // A new text or look (a count that changed); the accessible name follows the text.
    void setContent(BadgeContent content);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BadgeContent content_;
};

}  // namespace mevo
