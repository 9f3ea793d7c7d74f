/*
 * Keeps the row of save controls in step with the model: unsaved edits and the notice after a save
 * decide what is visible and enabled. The model's two signals and setShown both lead to refresh,
 * which reads the model afresh instead of tracking changes. The Save button and the shortcut share
 * one action.
 */
#include "ui/themebuilder/ThemeSaveControls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

#include "ui/common/PaneWidgets.h"
#include "ui/common/ToneColors.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"

namespace mevo {

ThemeSaveControls::ThemeSaveControls(ThemeBuilderViewModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName("themeSaveControls");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    saved_ = new SavedLabel(this);
    row->addWidget(saved_);
    unsaved_ = new QLabel(tr("Unsaved changes"), this);
    unsaved_->setObjectName("unsavedChanges");
    unsaved_->setFont(scaledFont(unsaved_->font(), 0.85));
    setTone(*unsaved_, TextTone::orange);
    row->addWidget(unsaved_);
    discard_ = new QPushButton(tr("Discard"), this);
    discard_->setObjectName("discardButton");
    // Inside a dialog a push button can be triggered by Enter unless this is off, so Enter in a
    // text field does not discard the edits.
    discard_->setAutoDefault(false);
    row->addWidget(discard_);
    save_ = new QPushButton(tr("Save"), this);
    save_->setObjectName("saveButton");
    save_->setAutoDefault(false);
    save_->setAccessibleName(tr("Save theme"));
    save_->setToolTip(tr("Save theme (%1)").arg(QKeySequence(QKeySequence::Save).toString(QKeySequence::NativeText)));
    discard_->setAccessibleName(tr("Discard theme changes"));
    discard_->setToolTip(tr("Discard theme changes"));
    row->addWidget(save_);
    shortcut_ = new QShortcut(QKeySequence::Save, this);
    shortcut_->setObjectName("saveShortcut");

    const auto save = [this] {
        // The returned future is dropped, because a failure is published as the model's
        // errorMessage.
        if (model_.hasUnsavedChanges()) model_.save();
    };
    connect(discard_, &QPushButton::clicked, this, [this] { model_.discardChanges(); });
    connect(save_, &QPushButton::clicked, this, save);
    connect(shortcut_, &QShortcut::activated, this, save);
    connect(&model_, &ThemeBuilderViewModel::derivedValuesChanged, this, &ThemeSaveControls::refresh);
    connect(&model_, &ThemeBuilderViewModel::showSavedToastChanged, this, &ThemeSaveControls::refresh);
    refresh();
}

void ThemeSaveControls::setShown(bool shown) {
    // Must be set before refresh, which reads it for the shortcut.
    shown_ = shown;
    setVisible(shown);
    refresh();
}

void ThemeSaveControls::refresh() {
    const bool unsaved = model_.hasUnsavedChanges();
    saved_->setVisible(model_.showSavedToast());
    unsaved_->setVisible(unsaved);
    discard_->setEnabled(unsaved);
    save_->setEnabled(unsaved);
    // Unlike the buttons, the shortcut also depends on `shown_`, so unsaved edits alone do not
    // enable it while the controls are hidden.
    shortcut_->setEnabled(unsaved && shown_);
}

}  // namespace mevo
