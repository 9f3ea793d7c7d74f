#pragma once

#include <QWidget>

#include "models/SidebarSection.h"

namespace mevo {

// Stands for a section's pane until that pane exists: the section's title, centred.
class PanePlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit PanePlaceholder(SidebarSection section, QWidget* parent = nullptr);
};

}  // namespace mevo
