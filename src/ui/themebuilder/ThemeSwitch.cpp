/*
 * Stands between a picked theme and the model's select(), so that unsaved edits are dropped only
 * after a clear yes. Callers decide what counts as unsaved and word the question.
 */
#include "ui/themebuilder/ThemeSwitch.h"

#include <QCoreApplication>

#include "ui/common/DialogPresenter.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"

namespace mevo {

bool confirmDiscard(ThemeBuilderViewModel& model, DialogPresenter& dialogs, QWidget* host, bool unsaved,
                    const DiscardQuestion& question) {
    if (!unsaved) return true;
    const QString discard = QCoreApplication::translate("mevo", "Discard");
    const QString answer =
        dialogs.message(alertParent(host), {QMessageBox::Warning,
                                            question.title,
                                            question.text,
                                            {{discard, QMessageBox::DestructiveRole},
                                             {QCoreApplication::translate("mevo", "Cancel"), QMessageBox::RejectRole}}});
    // The answer is compared with the very text put on the button, so it works in any language; a
    // different answer counts as Cancel.
    if (answer != discard) return false;
    model.discardChanges();
    return true;
}

void switchTheme(ThemeBuilderViewModel& model, DialogPresenter& dialogs, QWidget* host, const std::string& name,
                 bool unsaved, const DiscardQuestion& question) {
    // With nothing selected, selectedName() is empty and equals no name, so the first pick goes
    // through.
    if (name.empty() || name == model.selectedName()) return;
    if (!confirmDiscard(model, dialogs, host, unsaved, question)) return;
    model.select(name);
}

}  // namespace mevo
