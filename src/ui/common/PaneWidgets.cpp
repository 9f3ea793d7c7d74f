/*
 * Small factories for the parts that panes share, plus the SavedLabel widget. Each factory hands
 * its parent to the new widget, which Qt then deletes along with that parent. Fixed titles are
 * translated in the "mevo" context, while text passed in as a QString is used as it comes.
 */
#include "ui/common/PaneWidgets.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QToolButton>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <string>

#include "ui/common/SymbolIcons.h"
#include "ui/common/ToneColors.h"

namespace mevo {

namespace {
// Green means stored in every pane, whatever the palette.
const QColor kSavedGreen(0x28, 0xa7, 0x45);
}  // namespace

SavedLabel::SavedLabel(QWidget* parent) : QWidget(parent) {
    setObjectName("SavedLabel");
    auto* icon = new QLabel(this);
    icon->setObjectName("savedIcon");
    // Taken from this widget's own font, not from the caption's, which is reduced to 0.85 below.
    const int side = fontMetrics().height();
    icon->setPixmap(symbolIcon("checkmark.circle.fill").pixmap(side, side));
    auto* caption = new QLabel(tr("Saved"), this);
    caption->setObjectName("savedCaption");
    caption->setTextFormat(Qt::PlainText);
    QFont small = caption->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    caption->setFont(small);
    QPalette palette = caption->palette();
    // WindowText is the role a label draws its text with; the other palette colours stay as they
    // were.
    palette.setColor(QPalette::WindowText, kSavedGreen);
    caption->setPalette(palette);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(icon);
    row->addWidget(caption);
    setAccessibleName(caption->text());
}

// The first argument is the text shown and the second the item's data. Duplicates are not checked
// for, so adding a text twice gives two entries.
void textTaggedWithItself(QComboBox* combo, const QString& text) { combo->addItem(text, text); }

QFont scaledFont(QFont base, double factor, QFont::Weight weight) {
    // `base` is a copy, so the caller's font stays unchanged; 10 pt at 0.85 gives 8.5 pt.
    base.setPointSizeF(base.pointSizeF() * factor);
    base.setWeight(weight);
    return base;
}

QLabel* secondaryText(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    setTone(*label, TextTone::secondary);
    return label;
}

QString translatedTitle(std::string_view title) {
    // translate needs a null-terminated string, which a view does not promise, hence the copy. A
    // title without a translation comes back unchanged.
    return QCoreApplication::translate("mevo", std::string(title).c_str());
}

SymbolLabel labelWithSystemImage(std::string_view title, std::string_view symbol) {
    return {translatedTitle(title), symbolIcon(symbol)};
}

QGroupBox* titledSection(const QString& title, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    // The name is the title exactly as passed, so a lookup must use the same text, in the same
    // language.
    box->setObjectName(title);
    return box;
}

QFrame* horizontalDivider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QToolButton* refreshButton(QWidget* parent) {
    auto* refresh = new QToolButton(parent);
    refresh->setObjectName("refreshButton");
    refresh->setIcon(symbolIcon("arrow.clockwise"));
    refresh->setToolTip(QCoreApplication::translate("mevo", "Refresh"));
    // Reuses the translated tooltip, so the spoken name and the visible hint cannot drift apart
    // here.
    refresh->setAccessibleName(refresh->toolTip());
    return refresh;
}

}  // namespace mevo
