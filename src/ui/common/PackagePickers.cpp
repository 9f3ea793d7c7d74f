/*
 * Builds the widgets that edit a limited list of PLUs, and a row of exclusive options. Data goes
 * down through setEntries, which rebuilds the chips if the selection or labels differ from those
 * last shown, and refills the add menu and the hint on every call. Requests go up as signals: a
 * chip's remove button or a picked menu action emits a PLU, and the row stays as it is until
 * setEntries is called again. SegmentedPicker instead updates its own check first and then emits
 * the choice.
 */
#include "ui/common/PackagePickers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <memory>

#include "ui/common/FlowLayout.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/ToneColors.h"

namespace mevo {
namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }

QFont scaledFont(const QFont& base, double factor) {
    QFont font = base;
    font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

}  // namespace

RemovableChip::RemovableChip(const QString& label, const QString& plu, QWidget* parent) : QFrame(parent) {
    setObjectName("packageChip");
    setProperty("plu", plu);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 3, 8, 3);
    row->setSpacing(2);
    label_ = new QLabel(label, this);
    label_->setObjectName("chipLabel");
    label_->setTextFormat(Qt::PlainText);
    label_->setFont(scaledFont(font(), 0.9));
    row->addWidget(label_, 0, Qt::AlignVCenter);
    auto* remove = new QToolButton(this);
    remove->setObjectName("chipRemove");
    remove->setAutoRaise(true);
    remove->setIcon(symbolIcon("xmark.circle.fill"));
    const int side = label_->fontMetrics().height() - 2;
    remove->setIconSize({side, side});
    remove->setStyleSheet("QToolButton { border: none; padding: 0px; }");
    remove->setAccessibleName(tr("Remove %1").arg(label));
    remove->setToolTip(remove->accessibleName());
    row->addWidget(remove, 0, Qt::AlignVCenter);
    connect(remove, &QToolButton::clicked, this, [this, plu] { Q_EMIT removeRequested(plu); });
    setAccessibleName(label);
}

QString RemovableChip::label() const { return label_->text(); }

void RemovableChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = toneColor(TextTone::secondary, palette());
    fill.setAlphaF(0.12);
    QPainterPath capsule;
    // The half-pixel inset keeps the antialiased edge inside the widget. A radius of half the
    // height rounds the ends fully: a chip 24 high gives an area 23 high and a radius of 11.5.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    capsule.addRoundedRect(area, area.height() / 2, area.height() / 2);
    painter.fillPath(capsule, fill);
}

QString menuItemText(const std::string& name) { return text(name).replace('&', "&&"); }

QToolButton* addMenuButton(QWidget* parent, const QString& title, int width) {
    auto* button = new QToolButton(parent);
    button->setObjectName("addMenu");
    button->setText(title.isEmpty() ? QObject::tr("Add\u2026") : title);
    button->setAccessibleName(button->text());
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFixedWidth(width);
    button->setStyleSheet("QToolButton::menu-indicator { image: none; width: 0px; }");
    // The button owns this menu as its parent. It has to exist before setPackageMenu runs, which
    // fetches it from the button and fills it.
    button->setMenu(new QMenu(button));
    return button;
}

void setPackageMenu(QToolButton* button, const std::vector<PackageInfo>& choices,
                    const std::function<void(const std::string& plu)>& add) {
    QMenu* menu = button->menu();
    // Later: the action that was just picked may be what asked for this refill.
    for (QAction* item : menu->actions()) {
        // Taken out at once, so old and new choices never stand side by side while the deletion is
        // pending.
        menu->removeAction(item);
        item->deleteLater();
    }
    for (const auto& choice : choices) {
        QAction* item = menu->addAction(menuItemText(choice.displayName()));
        item->setData(text(choice.pluCode));
        // The action keeps its own copies of the callback and the PLU, so neither `choices` nor
        // `add` has to outlive this call.
        QObject::connect(item, &QAction::triggered, button, [add, plu = choice.pluCode] { add(plu); });
    }
}

PackageListPicker::PackageListPicker(const QString& caption, QWidget* parent)
    : PackageListPicker(caption, Look{}, parent) {}

PackageListPicker::PackageListPicker(const QString& caption, const Look& look, QWidget* parent) : QWidget(parent) {
    setObjectName("packageListPicker");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* label = new QLabel(this);
    label->setObjectName("pickerCaption");
    label->setTextFormat(Qt::PlainText);
    label->setFont(scaledFont(font(), 0.9));
    label->setFixedWidth(look.captionWidth);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // Elided only after the smaller font is set, because the cut is measured with that font. The
    // tooltip and the accessible name keep the full caption.
    label->setText(label->fontMetrics().elidedText(caption, Qt::ElideMiddle, look.captionWidth));
    label->setToolTip(caption);
    setTone(*label, TextTone::secondary);
    label->setAccessibleName(caption);
    row->addWidget(label, 0, Qt::AlignTop);
    empty_ = new QLabel(look.emptyText, this);
    empty_->setObjectName("pickerEmpty");
    empty_->setFont(label->font());
    setTone(*empty_, TextTone::secondary);
    empty_->setVisible(false);
    row->addWidget(empty_, 0, Qt::AlignTop);
    chips_ = new QWidget(this);
    chips_->setObjectName("pickerChips");
    chipLayout_ = new FlowLayout(chips_);
    row->addWidget(chips_, 0);
    add_ = addMenuButton(this, look.addTitle, look.addWidth);
    // Replaces the name "addMenu" given by addMenuButton, so a row can have its own name for the
    // button.
    add_->setObjectName(look.addName);
    row->addWidget(add_, 0, Qt::AlignTop);
    hint_ = new QLabel(this);
    hint_->setObjectName("pickerHint");
    hint_->setFont(scaledFont(font(), 0.8));
    setTone(*hint_, TextTone::secondary);
    row->addWidget(hint_, 0, Qt::AlignTop);
    row->addStretch(1);
}

void PackageListPicker::setEntries(const std::vector<std::string>& selected, const std::vector<PackageInfo>& offered,
                                   std::optional<std::size_t> maximum, const std::vector<PackageInfo>& labelled) {
    std::vector<QString> labels;
    for (const auto& plu : selected) labels.push_back(text(themebuilder::packageLabel(labelled, plu)));
    // shownOnce_ lets the first call through even with nothing selected, when the empty lists
    // would compare equal to the initial members. Labels are compared too, so a renamed package
    // refreshes its chip though its PLU is unchanged.
    if (!shownOnce_ || labels != shownLabels_ || selected != shownPlus_) {
        shownOnce_ = true;
        // Taking index 0 repeatedly empties the layout until takeAt returns null. Deleting the
        // layout item does not delete its widget, so the chip is disposed of separately.
        while (std::unique_ptr<QLayoutItem> item{chipLayout_->takeAt(0)}) {
            // Later: the chip may be the one whose remove button asked for this update.
            if (QWidget* chip = item->widget()) {
                // The old chip remains a child of chips_ until the event loop deletes it; hidden
                // and renamed, it is neither seen nor found as "packageChip".
                chip->hide();
                chip->setObjectName("removedChip");
                chip->deleteLater();
            }
        }
        for (std::size_t index = 0; index < selected.size(); ++index) {
            auto* chip = new RemovableChip(labels[index], text(selected[index]), chips_);
            connect(chip, &RemovableChip::removeRequested, this, &PackageListPicker::removeRequested);
            chipLayout_->addWidget(chip);
        }
        // Moved only now, because the loop above still reads the labels.
        shownLabels_ = std::move(labels);
        shownPlus_ = selected;
        chips_->updateGeometry();
    }
    empty_->setVisible(selected.empty() && !empty_->text().isEmpty());
    const auto parts = themebuilder::listPickerParts(selected, offered, maximum);
    // Runs even when the chips were kept, since the offered packages or the maximum can change
    // while the selection does not.
    setPackageMenu(add_, parts.remaining, [this](const std::string& plu) { Q_EMIT addRequested(text(plu)); });
    add_->setVisible(parts.showsAddMenu);
    hint_->setText(text(parts.hint));
    hint_->setVisible(!parts.hint.empty());
}

SegmentedPicker::SegmentedPicker(const std::vector<themebuilder::ScopeOption>& options, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const auto& option : options) {
        auto* button = new QToolButton(this);
        button->setObjectName("segment");
        button->setText(QObject::tr(option.title.c_str()));
        button->setCheckable(true);
        button->setProperty("tag", text(option.tag));
        button->setAccessibleName(button->text());
        row->addWidget(button);
        buttons_.push_back(button);
        // On toggled, not clicked: a screen reader's toggle changes the check without a click.
        // The segments stay one of a kind: a segment toggled off is checked again.
        connect(button, &QToolButton::toggled, this, [this, button, tag = option.tag](bool checked) {
            // Pressing the segment that is already checked ends here: it is checked again with its
            // signals blocked, and chosen is not emitted.
            if (!checked) {
                const QSignalBlocker quiet(button);
                button->setChecked(true);
                return;
            }
            // Clears the other segments before the signal goes out, so a slot that calls value()
            // already gets the new tag.
            setValue(tag);
            Q_EMIT chosen(text(tag));
        });
    }
    row->addStretch(1);
}

void SegmentedPicker::setValue(const std::string& tag) {
    for (auto* button : buttons_) {
        // Without the blocker, unchecking a segment would run its toggled handler, which would
        // check it again.
        const QSignalBlocker quiet(button);
        button->setChecked(button->property("tag").toString() == text(tag));
    }
}

std::optional<std::string> SegmentedPicker::value() const {
    for (auto* button : buttons_) {
        // The tag is read back from the button's property, so the result is the option's tag and
        // not its translated title.
        if (button->isChecked()) return button->property("tag").toString().toStdString();
    }
    return std::nullopt;
}

}  // namespace mevo
