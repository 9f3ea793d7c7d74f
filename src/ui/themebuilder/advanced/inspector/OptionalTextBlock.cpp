/*
 * Builds and refreshes a caption, text field and reset link that edit one optional text. The block
 * is not wired to any data: the caller connects the field and the link, turns typed text into a
 * stored value with typedValue, and calls showOptionalText whenever the stored value may have
 * changed. The struct holds plain pointers, and the widgets belong to the parent through the
 * block.
 */
#include "ui/themebuilder/advanced/inspector/OptionalTextBlock.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/themebuilder/advanced/inspector/InspectorText.h"
#include "ui/themebuilder/advanced/kit/InspectorKit.h"

namespace mevo {

OptionalTextBlock optionalTextBlock(std::string_view field, const OptionalTextTexts& texts, QWidget* parent) {
    OptionalTextBlock made;
    made.block = new QWidget(parent);
    auto* column = new QVBoxLayout(made.block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(fieldCaption(texts.caption, made.block));
    made.field = new QLineEdit(made.block);
    made.field->setObjectName(controlName("field", field));
    made.field->setPlaceholderText(texts.placeholder);
    made.field->setAccessibleName(texts.caption);
    column->addWidget(made.field);
    made.reset = resetLink(field, made.block);
    made.reset->setText(texts.reset);
    made.reset->setToolTip(texts.resetToolTip);
    // Hidden until showOptionalText finds a stored text to clear.
    made.reset->hide();
    column->addWidget(made.reset, 0, Qt::AlignLeft);
    return made;
}

std::optional<std::string> typedValue(const QString& typed) {
    if (typed.isEmpty()) return std::nullopt;
    return typed.toStdString();
}

void showOptionalText(const OptionalTextBlock& block, const std::optional<std::string>& stored) {
    // The comparison goes through typedValue, so an empty field counts as equal to no stored text.
    // Setting the text again on every refresh would move the cursor to the end while someone types
    // in the middle.
    if (typedValue(block.field->text()) != stored) {
        showQuietly(block.field, [&](QLineEdit& field) { field.setText(QString::fromStdString(stored.value_or(""))); });
    }
    block.reset->setVisible(stored.has_value());
}

}  // namespace mevo
