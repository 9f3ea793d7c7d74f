/*
 * Turns clicks and edits in one row of controls into the toolbar's own signals and leaves the work
 * behind them to whoever listens. Control comes back through two calls: showSelection switches
 * between the normal and the selecting set of buttons, and setFileWorkRunning reports that photos
 * are being changed. Each call stores its part of the state and then runs updateEnabled, so the
 * calls may come in either order.
 */
#include "ui/photofinder/PhotoFinderToolbar.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "models/TextTone.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/ToneColors.h"

namespace mevo {

PhotoFinderToolbar::PhotoFinderToolbar(const QDate& date, QWidget* parent) : QWidget(parent) {
    setObjectName("PhotoFinderToolbar");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);

    dateEdit_ = new QDateEdit(date, this);
    dateEdit_->setObjectName("dateEdit");
    dateEdit_->setCalendarPopup(true);
    dateEdit_->setAccessibleName(tr("Day"));
    // Connected after the starting day is set in the constructor call, so that day is not
    // announced as a choice.
    connect(dateEdit_, &QDateEdit::dateChanged, this, &PhotoFinderToolbar::dateChosen);
    row->addWidget(dateEdit_);

    filterField_ = new QLineEdit(this);
    filterField_->setObjectName("filterField");
    filterField_->setPlaceholderText(tr("Filter codes\u2026"));
    filterField_->setAccessibleName(tr("Filter codes"));
    filterField_->setClearButtonEnabled(true);
    filterField_->setMaximumWidth(200);
    // textChanged also fires when the clear button empties the field, so the filter is lifted
    // without a separate connection.
    connect(filterField_, &QLineEdit::textChanged, this, &PhotoFinderToolbar::filterEdited);
    row->addWidget(filterField_, 1);
    row->addStretch(1);

    selectionCountLabel_ = new QLabel(this);
    selectionCountLabel_->setObjectName("selectionCountLabel");
    setTone(*selectionCountLabel_, TextTone::secondary);
    row->addWidget(selectionCountLabel_);

    moveButton_ = new QPushButton(tr("Move to code\u2026"), this);
    moveButton_->setObjectName("moveButton");
    connect(moveButton_, &QPushButton::clicked, this, &PhotoFinderToolbar::moveClicked);
    row->addWidget(moveButton_);

    rotateButton_ = new QToolButton(this);
    rotateButton_->setObjectName("rotateButton");
    rotateButton_->setText(tr("Rotate"));
    rotateButton_->setAccessibleName(tr("Rotate"));
    // A press opens the menu at once, so the button has no action of its own and a turn starts
    // from a menu entry.
    rotateButton_->setPopupMode(QToolButton::InstantPopup);
    auto* rotateMenu = new QMenu(rotateButton_);
    rotateMenu->setObjectName("rotateMenu");
    for (const auto& [text, degrees] : {std::pair{tr("90\u00b0 clockwise"), 90},
                                        std::pair{tr("90\u00b0 counter-clockwise"), -90}, std::pair{tr("180\u00b0"), 180}}) {
        // Clockwise is positive: the counter-clockwise entry sends -90. The angle is captured by
        // value because the loop's pair is gone when the entry is chosen.
        connect(rotateMenu->addAction(text), &QAction::triggered, this, [this, degrees] { Q_EMIT rotateChosen(degrees); });
    }
    rotateButton_->setMenu(rotateMenu);
    row->addWidget(rotateButton_);

    doneButton_ = new QPushButton(tr("Done"), this);
    doneButton_->setObjectName("doneButton");
    connect(doneButton_, &QPushButton::clicked, this, &PhotoFinderToolbar::doneClicked);
    row->addWidget(doneButton_);

    splitButton_ = new QPushButton(symbolIcon("scissors"), tr("Split images"), this);
    splitButton_->setObjectName("splitButton");
    splitButton_->setToolTip(
        tr("Select individual photos and move them to a different code \u2014 for groups that got combined."));
    connect(splitButton_, &QPushButton::clicked, this, &PhotoFinderToolbar::splitClicked);
    row->addWidget(splitButton_);

    refreshButton_ = refreshButton(this);
    connect(refreshButton_, &QToolButton::clicked, this, &PhotoFinderToolbar::refreshClicked);
    row->addWidget(refreshButton_);

    // Has to come last, since it touches the label and buttons created above.
    showSelection(false, 0);
}

void PhotoFinderToolbar::showSelection(bool selecting, std::size_t selected) {
    selected_ = selected;
    selectionCountLabel_->setText(tr("%1 selected").arg(static_cast<qlonglong>(selected)));
    selectionCountLabel_->setVisible(selecting);
    moveButton_->setVisible(selecting);
    rotateButton_->setVisible(selecting);
    doneButton_->setVisible(selecting);
    splitButton_->setVisible(!selecting);
    updateEnabled();
}

void PhotoFinderToolbar::setFileWorkRunning(bool running) {
    fileWorkRunning_ = running;
    updateEnabled();
}

void PhotoFinderToolbar::updateEnabled() {
    // Both parts are remembered so that either change gives the right answer. With 3 photos
    // selected and work running the buttons are off; when the work ends they come back on without
    // another showSelection call.
    const bool canAct = selected_ > 0 && !fileWorkRunning_;
    moveButton_->setEnabled(canAct);
    rotateButton_->setEnabled(canAct);
}

}  // namespace mevo
