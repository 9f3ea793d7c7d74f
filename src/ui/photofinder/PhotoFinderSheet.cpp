/*
 * Lays out a modal dialog as one column, with the row of buttons as its last item. addField
 * depends on that order, because it inserts each field just above the last item, so fields appear
 * in the order they are added. The two buttons end the dialog through the standard reject and
 * accept, so callers can use the usual dialog result.
 */
#include "ui/photofinder/PhotoFinderSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "models/TextTone.h"
#include "ui/common/AccessibleTextRole.h"
#include "ui/common/ToneColors.h"

namespace mevo {

PhotoFinderSheet::PhotoFinderSheet(const QString& headline, const QString& caption, const QString& acceptText,
                                   QWidget* parent)
    : QDialog(parent) {
    setWindowModality(Qt::WindowModal);
    setFixedWidth(kWidth);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(20, 20, 20, 20);
    column_->setSpacing(14);

    headline_ = new QLabel(this);
    headline_->setObjectName("headline");
    markAsHeading(*headline_);
    headline_->setTextFormat(Qt::PlainText);
    QFont font = headline_->font();
    font.setBold(true);
    headline_->setFont(font);
    // Needs headline_ to exist already, and sets the window title along with the label.
    setHeadline(headline);
    column_->addWidget(headline_);

    auto* note = new QLabel(caption, this);
    note->setObjectName("caption");
    note->setWordWrap(true);
    setTone(*note, TextTone::secondary);
    column_->addWidget(note);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName("cancelButton");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    accept_ = new QPushButton(acceptText, this);
    accept_->setObjectName("acceptButton");
    accept_->setDefault(true);
    connect(accept_, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(accept_);
    column_->addLayout(buttons);
}

void PhotoFinderSheet::setHeadline(const QString& text) {
    headline_->setText(text);
    setWindowTitle(text);
}

// The bare frame holds three items, so the first field goes in at index 2 and the next at index 3,
// each pushing the buttons down. The layout makes the dialog the field's parent, which then
// deletes it.
void PhotoFinderSheet::addField(QWidget* field) { column_->insertWidget(column_->count() - 1, field); }

}  // namespace mevo
