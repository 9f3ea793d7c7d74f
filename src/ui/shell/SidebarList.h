#pragma once

#include <QListWidget>
#include <optional>

#include "models/SidebarLayout.h"

namespace mevo {

// The sidebar's list: a greyed header per group, then its rows, each selecting a section.
// Filling it or marking the selection reports nothing; only a row staff choose does.
class SidebarList : public QListWidget {
    Q_OBJECT
public:
    explicit SidebarList(QWidget* parent = nullptr);

    // Replaces the rows, then marks `selection` when it has a row (else none is marked).
    void showLayout(const SidebarLayout& layout, std::optional<SidebarSection> selection);
    void markSelection(std::optional<SidebarSection> selection);

    // Tall enough for every row: the window's first size grows to it where the screen allows.
    QSize sizeHint() const override;

Q_SIGNALS:
    void sectionChosen(mevo::SidebarSection section);
};

}  // namespace mevo
