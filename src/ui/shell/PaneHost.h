#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "models/SidebarSection.h"
#include "ui/common/ViewContext.h"
#include "ui/pane/PaneContext.h"

namespace mevo {

// Holds the selected section's pane. A pane is built only by show(), with the shell's
// services as they are then, and lives until the next show(), so a redraw or a state change
// never resets what staff are editing in it.
class PaneHost : public QWidget {
    Q_OBJECT
public:
    PaneHost(const ViewContext& context, PaneTable panes, QWidget* parent = nullptr);

    // Replaces the pane with a new one for `section`; none shows the dashboard.
    void show(std::optional<SidebarSection> section);
    QWidget* pane() const { return pane_; }
    // The title the host shows above a pane that draws none of its own; hidden otherwise.
    QLabel* title() const { return title_; }

private:
    ViewContext context_;
    PaneTable panes_;
    QPointer<QWidget> pane_;
    QLabel* title_ = nullptr;
};

}  // namespace mevo
