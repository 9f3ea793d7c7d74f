/*
 * Builds a column of symbol, title and explanation once, in the constructor; the labels belong to
 * the widget and are not kept in fields.
 */
#include "ui/common/ContentUnavailable.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/common/AccessibleTextRole.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/ToneColors.h"

namespace mevo {

ContentUnavailable::ContentUnavailable(std::string_view symbol, const QString& title, const QString& description,
                                       QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    // Matches the stretch added last: the two share the spare height equally, which keeps the
    // column in the middle.
    layout->addStretch(1);

    auto* image = new QLabel(this);
    image->setPixmap(symbolIcon(symbol).pixmap(48, 48));
    image->setAlignment(Qt::AlignCenter);
    // A label holding only a pixmap has no text to read out, so it borrows the title.
    image->setAccessibleName(title);
    layout->addWidget(image);

    auto* heading = new QLabel(title, this);
    heading->setObjectName("contentUnavailableTitle");
    markAsHeading(*heading);
    QFont headingFont = heading->font();
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.4);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    auto* why = new QLabel(description, this);
    why->setObjectName("contentUnavailableDescription");
    why->setAlignment(Qt::AlignCenter);
    // Lets a long description break into lines instead of forcing the pane wider.
    why->setWordWrap(true);
    setTone(*why, TextTone::secondary);
    layout->addWidget(why);

    layout->addStretch(1);
}

}  // namespace mevo
