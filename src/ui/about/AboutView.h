#pragma once

#include <QScrollArea>

namespace mevo {

struct PaneContext;

// What the program is, what it needs, how to start, and its version history. A static page:
// it reads no setting and no state.
class AboutView : public QScrollArea {
    Q_OBJECT

public:
    explicit AboutView(QWidget* parent = nullptr);
    explicit AboutView(const PaneContext& context, QWidget* parent = nullptr);
};

}  // namespace mevo
