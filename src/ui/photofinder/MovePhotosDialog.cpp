/*
 * Asks where selected photos should go, by a family picker and a field for a new code. Each change
 * in either runs update(), which sets the field's visibility and the accept button, and then emits
 * edited() so that the opener can keep both entries. The sheet moves nothing itself.
 */
#include "ui/photofinder/MovePhotosDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "models/PhotoFinderRules.h"
#include "ui/common/ComboBoxName.h"
#include "ui/common/PaneWidgets.h"

namespace mevo {

MovePhotosDialog::MovePhotosDialog(std::size_t photos, const QStringList& dayCodes, const QString& existing,
                                   const QString& typed, QWidget* parent)
    : PhotoFinderSheet((photos == 1 ? tr("Move %1 photo to code") : tr("Move %1 photos to code"))
                           .arg(static_cast<qlonglong>(photos)),
                       tr("Pick another family from today's list, or type a brand-new code to split them out on their "
                          "own."),
                       tr("Move"), parent) {
    setObjectName("MovePhotosDialog");
    auto* holder = new QWidget(this);
    auto* form = new QFormLayout(holder);
    form->setContentsMargins(0, 0, 0, 0);
    family_ = new QComboBox(holder);
    family_->setObjectName("familyPicker");
    nameComboBox(*family_, tr("Existing family"));
    family_->addItem(tr("New code\u2026"), QString());
    for (const auto& code : dayCodes) textTaggedWithItself(family_, code);
    // findData() answers -1 for a family no longer in the list; the picker then falls back to
    // entry 0, the new code.
    family_->setCurrentIndex(std::max(0, family_->findData(existing)));
    form->addRow(tr("Existing family"), family_);
    addField(holder);

    field_ = new QLineEdit(typed, this);
    field_->setObjectName("newCodeField");
    field_->setPlaceholderText(tr("New code"));
    field_->setAccessibleName(tr("New code"));
    addField(field_);

    // Connected after the first values are set, so opening the sheet emits no edited().
    connect(family_, &QComboBox::currentIndexChanged, this, [this] {
        update();
        Q_EMIT edited();
    });
    connect(field_, &QLineEdit::textChanged, this, [this] {
        update();
        Q_EMIT edited();
    });
    update();
}

QString MovePhotosDialog::existingCode() const { return family_->currentData().toString(); }
QString MovePhotosDialog::typedCode() const { return field_->text(); }

QString MovePhotosDialog::targetCode() const {
    return QString::fromStdString(moveTargetCode(existingCode().toStdString(), typedCode().toStdString()));
}

void MovePhotosDialog::setWorkRunning(bool running) {
    workRunning_ = running;
    update();
}

// Hides QWidget::update(): a plain update() in this class refreshes the controls and requests no
// repaint. Hiding the field keeps its text, so it is back when the picker returns to the new code.
void MovePhotosDialog::update() {
    field_->setVisible(existingCode().isEmpty());
    acceptButton()->setEnabled(!targetCode().isEmpty() && !workRunning_);
}

}  // namespace mevo
