/*
 * Sets up a fixed-size tool button with a plus icon above its caption; clicks are left to whoever
 * creates it.
 */
#include "ui/themebuilder/AddTile.h"

#include "ui/common/SymbolIcons.h"
#include "ui/themebuilder/CaptionText.h"

namespace mevo {

AddTile::AddTile(QSize tileSize, QWidget* parent) : QToolButton(parent) {
    setObjectName("addTile");
    setText(tr("Add"));
    setIcon(symbolIcon("plus"));
    setIconSize({20, 20});
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    useCaptionFont(*this);
    setFixedSize(tileSize);
    setAccessibleName(tr("Add"));
}

}  // namespace mevo
