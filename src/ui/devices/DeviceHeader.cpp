/*
 * Lays out the header of one kiosk: a state dot and the id above a status and mode line, with two
 * buttons at the right. The id is fixed at construction, while showState sets everything that
 * varies and should follow construction, which leaves status and mode empty. The buttons only pass
 * their clicks on as the header's own signals, so the work itself belongs to whoever connects to
 * them.
 */
#include "ui/devices/DeviceHeader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/common/AccessibleTextRole.h"
#include "ui/common/ElidedLabel.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/StatusDisc.h"
#include "ui/common/ToneColors.h"
#include "ui/devices/DeviceListModel.h"

namespace mevo {
namespace {

// Plain text format keeps markup in a status or mode from being interpreted: "<b>" appears as
// typed.
QLabel* caption(const QString& text, const char* name, QWidget* parent, QFont::Weight weight = QFont::Normal) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(scaledFont(label->font(), 0.85, weight));
    return label;
}

}  // namespace

DeviceHeader::DeviceHeader(const std::string& kioskId, QWidget* parent) : QFrame(parent) {
    setObjectName("deviceHeader");
    // Without this a child widget does not paint its palette's Window colour, and the tint set
    // below would not show.
    setAutoFillBackground(true);
    QPalette tinted = palette();
    QColor tint = toneColor(TextTone::secondary, tinted);
    // At 8 percent opacity the secondary text colour becomes a faint wash that suits light and
    // dark palettes alike.
    tint.setAlphaF(0.08);
    tinted.setColor(QPalette::Window, tint);
    setPalette(tinted);
    setFrameShape(QFrame::StyledPanel);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    auto* left = new QVBoxLayout;
    auto* first = new QHBoxLayout;
    // Starts in the offline colour until showState reports otherwise.
    dot_ = new StatusDisc(deviceDotColor(false, palette()), 9, this);
    dot_->setObjectName("headerDot");
    // Named for the state it shows: read as text, not passed over as a filler.
    setAccessibleTextRole(*dot_, QAccessible::StaticText);
    first->addWidget(dot_, 0, Qt::AlignVCenter);
    // Elided in the middle, so a long id keeps its beginning and its end, and the stretch below
    // gives it the row's spare width.
    auto* id = new ElidedLabel(withoutBidiControls(QString::fromStdString(kioskId)), this, Qt::ElideMiddle);
    id->setObjectName("headerKioskId");
    id->setFont(scaledFont(id->font(), 1.25, QFont::Bold));
    first->addWidget(id, 1);
    left->addLayout(first);

    auto* second = new QHBoxLayout;
    status_ = caption({}, "headerStatus", this);
    setTone(*status_, TextTone::secondary);
    second->addWidget(status_);
    modeLabel_ = caption("Mode:", "headerModeLabel", this);
    setTone(*modeLabel_, TextTone::secondary);
    second->addWidget(modeLabel_);
    mode_ = caption({}, "headerMode", this, QFont::Medium);
    second->addWidget(mode_);
    // Takes up the spare width, so status and mode stay together at the left.
    second->addStretch(1);
    left->addLayout(second);
    row->addLayout(left, 1);

    clear_ = new QPushButton("Clear all overrides", this);
    clear_->setObjectName("clearOverridesButton");
    setTone(*clear_, TextTone::red);
    clear_->setFlat(true);
    row->addWidget(clear_, 0, Qt::AlignVCenter);
    push_ = new QPushButton("Push to this kiosk", this);
    push_->setObjectName("pushButton");
    push_->setDefault(true);
    row->addWidget(push_, 0, Qt::AlignVCenter);

    connect(clear_, &QPushButton::clicked, this, &DeviceHeader::clearRequested);
    connect(push_, &QPushButton::clicked, this, &DeviceHeader::pushRequested);
}

// Sets each varying part from the arguments alone, so calls may come in any order and repeat
// without harm.
void DeviceHeader::showState(bool online, const QString& status, const QString& mode, bool hasOverrides) {
    dot_->setColour(deviceDotColor(online, palette()));
    // Puts the state into words for screen readers, which cannot convey the dot's colour.
    dot_->setAccessibleName(online ? "Online" : "Offline");
    status_->setText(status);
    // An empty mode hides the "Mode:" label with its value, so no label stands alone.
    modeLabel_->setVisible(!mode.isEmpty());
    mode_->setVisible(!mode.isEmpty());
    mode_->setText(mode);
    clear_->setVisible(hasOverrides);
    push_->setEnabled(online);
    // Qt shows tooltips on disabled buttons too, so an offline kiosk's button can explain why it
    // cannot be pressed.
    push_->setToolTip(online ? "Send current resolved settings to this kiosk now" : "Kiosk must be online to receive a push");
}

}  // namespace mevo
