/*
 * Draws a push button whose face is a row of child widgets (an endless progress bar, an optional
 * icon and a label) instead of the button's own text. setBusy() shows or hides the bar and may
 * swap it for the label, and sizeHint() measures the children.
 */
#include "ui/remoteprints/BusyButton.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QLabel>
#include <QProgressBar>

namespace mevo {
namespace {

constexpr int kIconSize = 16;

}  // namespace

BusyButton::BusyButton(const QString& text, const QIcon& icon, bool keepLabel, QWidget* parent)
    : QPushButton(parent), keepLabel_(keepLabel) {
    // The button's own text stays empty, so screen readers need the name set here.
    setAccessibleName(text);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 2, 12, 2);
    row->setSpacing(4);
    row->addStretch(1);
    indicator_ = new QProgressBar(this);
    indicator_->setObjectName("busyIndicator");
    // A range of 0 to 0 makes Qt show a moving bar with no percentage.
    indicator_->setRange(0, 0);
    indicator_->setTextVisible(false);
    indicator_->setFixedSize(28, 8);
    indicator_->setAccessibleName(tr("In progress"));
    indicator_->hide();
    row->addWidget(indicator_, 0, Qt::AlignVCenter);
    if (!icon.isNull()) {
        iconLabel_ = new QLabel(this);
        iconLabel_->setPixmap(icon.pixmap(kIconSize, kIconSize));
        row->addWidget(iconLabel_);
    }
    textLabel_ = new QLabel(text, this);
    textLabel_->setTextFormat(Qt::PlainText);
    row->addWidget(textLabel_);
    row->addStretch(1);
    // Clicks on the children must reach the button beneath them. The icon label is null when no
    // icon was given.
    for (QWidget* child : {static_cast<QWidget*>(indicator_), static_cast<QWidget*>(iconLabel_),
                           static_cast<QWidget*>(textLabel_)}) {
        if (child) child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

// Only the look and busy_ change; the button is not disabled here.
void BusyButton::setBusy(bool busy) {
    busy_ = busy;
    indicator_->setVisible(busy);
    if (!keepLabel_) {
        if (iconLabel_) iconLabel_->setVisible(!busy);
        textLabel_->setVisible(!busy);
    }
    updateGeometry();
}

QSize BusyButton::sizeHint() const {
    // Wide enough for the label whether or not the indicator stands in for it.
    const QMargins margins = layout()->contentsMargins();
    // For a 60 pixel label this gives 12 + 12 + 60 = 84; an icon adds 16 + 4 for 104, and a kept
    // label adds the bar's 28 + 4 for 136.
    int width = margins.left() + margins.right() + textLabel_->sizeHint().width();
    if (iconLabel_) width += kIconSize + layout()->spacing();
    if (keepLabel_) width += indicator_->width() + layout()->spacing();
    const int height = std::max(QPushButton::sizeHint().height(), textLabel_->sizeHint().height() + 8);
    return {width, height};
}

}  // namespace mevo
