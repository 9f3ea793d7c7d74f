#pragma once

#include <QLabel>
#include <QString>

namespace mevo {

// The large bold title at the top of a pane.
QLabel* paneTitleLabel(const QString& title, QWidget* parent);

}  // namespace mevo
