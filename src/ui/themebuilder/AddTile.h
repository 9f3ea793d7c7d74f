#pragma once

#include <QSize>
#include <QToolButton>

namespace mevo {

// The "Add" button that closes a row of image tiles: a plus over the caption "Add", centred
// in a frame the size of the row's tiles.
class AddTile : public QToolButton {
    Q_OBJECT

public:
    explicit AddTile(QSize tileSize, QWidget* parent = nullptr);
};

}  // namespace mevo
