/*
 * Keeps Qt input widgets and single members of the theme draft in step, in both directions. Each
 * binding has a `show` closure, run once at once and then on every draftChanged, and a handler
 * that copies the draft, changes one member and hands the copy to setDraft. If setDraft signals a
 * change, `show` runs again during the edit, so it must neither disturb what is being typed nor
 * set off another write.
 */
#include "ui/themebuilder/editor/DraftFieldAdaptors.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QTextDocument>
#include <algorithm>

#include "models/themebuilder/PackageSectionEdits.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"

namespace mevo {

using themebuilder::DraftTextField;

void bindDraftTextField(QLineEdit* field, ThemeBuilderViewModel& model, DraftTextField member) {
    // The closures live as long as the widget, which may outlast the model; the weak pointer then
    // turns them into no-ops.
    QPointer<ThemeBuilderViewModel> guard(&model);
    const auto show = [field, guard, member] {
        if (!guard) return;
        const auto& stored = guard->draft().*member;
        // Compares in stored form, not as raw text: a field holding only spaces already stands for
        // an absent value, so the spaces stay.
        if (themebuilder::textFieldValue(field->text().toStdString()) == stored) return;
        const QSignalBlocker quiet(field);
        field->setText(QString::fromStdString(themebuilder::shownText(guard->draft(), member)));
    };
    show();
    QObject::connect(&model, &ThemeBuilderViewModel::draftChanged, field, show);
    QObject::connect(field, &QLineEdit::textEdited, field, [guard, member](const QString& typed) {
        if (!guard) return;
        Theme draft = guard->draft();
        themebuilder::writeTextField(draft, member, typed.toStdString());
        guard->setDraft(std::move(draft));
    });
}

void bindDraftPicker(QComboBox* picker, ThemeBuilderViewModel& model, DraftTextField member) {
    QPointer<ThemeBuilderViewModel> guard(&model);
    const auto show = [picker, guard, member] {
        if (!guard) return;
        const QString stored = QString::fromStdString(themebuilder::shownText(guard->draft(), member));
        const QSignalBlocker quiet(picker);
        // findData gives -1 for a value no item carries, which clears the selection without
        // touching the draft.
        picker->setCurrentIndex(picker->findData(stored));
    };
    show();
    QObject::connect(&model, &ThemeBuilderViewModel::draftChanged, picker, show);
    // activated comes from a user's choice, not from setCurrentIndex, so displaying a value never
    // writes it.
    QObject::connect(picker, &QComboBox::activated, picker, [picker, guard, member](int index) {
        if (!guard || index < 0) return;
        Theme draft = guard->draft();
        themebuilder::writePickerValue(draft, member, picker->itemData(index).toString().toStdString());
        guard->setDraft(std::move(draft));
    });
}

namespace {

// Between 2 and 4 lines of the box's font, frame and margins included.
void fitLines(QPlainTextEdit* box) {
    // A plain text edit's document reports its height in lines, not pixels. With 3 lines, line
    // spacing 16, margin 4 and frame 1 the height is 3 * 16 + 8 + 2 = 58; 1 line counts as 2, and
    // 7 count as 4.
    const auto lines = std::clamp(static_cast<int>(box->document()->size().height()), 2, 4);
    const int padding = static_cast<int>(box->document()->documentMargin() * 2) + 2 * box->frameWidth();
    box->setFixedHeight(lines * box->fontMetrics().lineSpacing() + padding);
}

}  // namespace

void bindDraftTextEdit(QPlainTextEdit* box, ThemeBuilderViewModel& model, DraftTextField member) {
    QPointer<ThemeBuilderViewModel> guard(&model);
    const auto show = [box, guard, member] {
        if (!guard) return;
        const auto& stored = guard->draft().*member;
        if (themebuilder::textFieldValue(box->toPlainText().toStdString()) == stored) return;
        // setPlainText emits textChanged, so without the blocker merely showing a draft would
        // write it back.
        const QSignalBlocker quiet(box);
        box->setPlainText(QString::fromStdString(themebuilder::shownText(guard->draft(), member)));
        fitLines(box);
    };
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    show();
    // `show` returns early when the empty box already matches an absent value, so the first height
    // is set here.
    fitLines(box);
    QObject::connect(&model, &ThemeBuilderViewModel::draftChanged, box, show);
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, guard, member] {
        fitLines(box);
        if (!guard) return;
        Theme draft = guard->draft();
        themebuilder::writeTextField(draft, member, box->toPlainText().toStdString());
        guard->setDraft(std::move(draft));
    });
    // Wrapped lines count too, and wrapping follows the width.
    QObject::connect(box->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, box,
                     [box] { fitLines(box); });
}

void bindOnWhenAbsentToggle(QCheckBox* toggle, ThemeBuilderViewModel& model, std::optional<bool> Theme::*member) {
    QPointer<ThemeBuilderViewModel> guard(&model);
    const auto show = [toggle, guard, member] {
        if (!guard) return;
        // setChecked emits toggled on a change, which would otherwise write the draft again.
        const QSignalBlocker quiet(toggle);
        toggle->setChecked(themebuilder::flagShownOn(guard->draft().*member));
    };
    show();
    QObject::connect(&model, &ThemeBuilderViewModel::draftChanged, toggle, show);
    QObject::connect(toggle, &QCheckBox::toggled, toggle, [guard, member](bool on) {
        if (!guard) return;
        Theme draft = guard->draft();
        draft.*member = themebuilder::flagStored(on);
        guard->setDraft(std::move(draft));
    });
}

}  // namespace mevo
