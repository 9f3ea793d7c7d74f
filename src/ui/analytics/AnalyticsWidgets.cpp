/*
 * Small builders that give the analytics tabs one look, plus the routine that empties a layout
 * before it is filled again.
 */
#include "ui/analytics/AnalyticsWidgets.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>

#include "ui/common/ToneColors.h"

namespace mevo {

void setFigureTone(QWidget& widget, TextTone tone) {
    setTone(widget, tone);
    widget.setProperty("tone", QString::fromLatin1(toneName(tone)));
}

QLabel* secondaryNote(const QString& text, int minimumHeight, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setMinimumHeight(minimumHeight);
    setFigureTone(*label, TextTone::secondary);
    return label;
}

QGroupBox* cardBox(const QString& title, const char* objectName, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(objectName);
    return box;
}

QScrollArea* verticalScroller(QWidget* content, QWidget* parent) {
    auto* scroller = new QScrollArea(parent);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The scroller takes ownership of the content and reparents it, whatever parent it was made
    // with.
    scroller->setWidget(content);
    return scroller;
}

void clearLayout(QLayout& layout) {
    while (QLayoutItem* item = layout.takeAt(0)) {
        if (QWidget* widget = item->widget()) delete widget;
        // A layout does not own the widgets in it, so deleting a nested layout alone would leave
        // its widgets on screen; they are deleted first. The nested layout is itself the item
        // deleted below.
        if (QLayout* nested = item->layout()) clearLayout(*nested);
        delete item;
    }
}

}  // namespace mevo
