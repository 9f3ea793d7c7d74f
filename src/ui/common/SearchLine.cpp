/*
 * Builds a search row and returns plain pointers to its parts. The field and button are children
 * of the bar, so they are valid only while it lives.
 */
#include "ui/common/SearchLine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "ui/common/SymbolIcons.h"

namespace mevo {

SearchLine makeSearchLine(const QString& placeholder, QWidget* parent) {
    SearchLine line;
    line.bar = new QWidget(parent);
    line.bar->setObjectName("searchBar");
    auto* row = new QHBoxLayout(line.bar);

    auto* glass = new QLabel(line.bar);
    glass->setPixmap(symbolIcon("magnifyingglass").pixmap(16, 16));
    row->addWidget(glass);

    line.field = new QLineEdit(line.bar);
    line.field->setObjectName("searchField");
    line.field->setFrame(false);
    line.field->setPlaceholderText(placeholder);
    line.field->setAccessibleName(QObject::tr("Search"));
    row->addWidget(line.field, 1);

    line.clear = new QToolButton(line.bar);
    line.clear->setObjectName("clearSearchButton");
    line.clear->setIcon(symbolIcon("xmark.circle.fill"));
    line.clear->setAutoRaise(true);
    line.clear->setAccessibleName(QObject::tr("Clear Search"));
    // Hidden by hand, since a field that starts empty emits no textChanged.
    line.clear->setVisible(false);
    row->addWidget(line.clear);
    // The lambda copies the button's pointer because `line` is a local; with the button as
    // context, the connection ends when it is destroyed.
    QObject::connect(line.field, &QLineEdit::textChanged, line.clear,
                     [clear = line.clear](const QString& text) { clear->setVisible(!text.isEmpty()); });
    return line;
}

}  // namespace mevo
