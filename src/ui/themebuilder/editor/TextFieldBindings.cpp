/*
 * Connects line edits to text held by the view model, in both directions. Both public functions
 * hand a reader, a writer and the matching change signal to one helper, which shows the stored
 * text at once, again on each change, and sends typing back.
 */
#include "ui/themebuilder/editor/TextFieldBindings.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <functional>

#include "ui/themebuilder/ThemeBuilderViewModel.h"

namespace mevo {
namespace {

using Read = std::function<const std::string&(const ThemeBuilderViewModel&)>;
using Write = std::function<void(ThemeBuilderViewModel&, std::string)>;

void bindPresentText(QLineEdit* field, ThemeBuilderViewModel& model, void (ThemeBuilderViewModel::*changed)(),
                     Read read, Write write) {
    // The field may outlive the model, so both lambdas check the guard; the field as connection
    // context ends them when it goes first.
    QPointer<ThemeBuilderViewModel> guard(&model);
    const auto show = [field, guard, read] {
        if (!guard) return;
        const QString stored = QString::fromStdString(read(*guard));
        if (field->text() == stored) return;
        // Keeps listeners of the field's textChanged from taking this for an edit.
        const QSignalBlocker quiet(field);
        field->setText(stored);
    };
    show();
    QObject::connect(&model, changed, field, show);
    // textEdited comes from user edits only, not from setText(), so showing a value does not write
    // it back.
    QObject::connect(field, &QLineEdit::textEdited, field, [guard, write](const QString& typed) {
        if (guard) write(*guard, typed.toStdString());
    });
}

}  // namespace

void bindDraftDirectTextField(QLineEdit* field, ThemeBuilderViewModel& model, std::string Theme::*member) {
    bindPresentText(
        field, model, &ThemeBuilderViewModel::draftChanged,
        [member](const ThemeBuilderViewModel& source) -> const std::string& { return source.draft().*member; },
        [member](ThemeBuilderViewModel& target, std::string typed) {
            // Edits a copy of the whole draft, so the other fields go back unchanged.
            Theme draft = target.draft();
            draft.*member = std::move(typed);
            target.setDraft(std::move(draft));
        });
}

void bindDisplayNameField(QLineEdit* field, ThemeBuilderViewModel& model) {
    bindPresentText(
        field, model, &ThemeBuilderViewModel::displayNameDraftChanged,
        [](const ThemeBuilderViewModel& source) -> const std::string& { return source.displayNameDraft(); },
        [](ThemeBuilderViewModel& target, std::string typed) { target.setDisplayNameDraft(std::move(typed)); });
}

}  // namespace mevo
