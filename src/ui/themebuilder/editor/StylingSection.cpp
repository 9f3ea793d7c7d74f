/*
 * Provides the identity and button-size blocks of the theme editor, plus the two row helpers they
 * are laid out with. Each block is a plain QWidget with no class of its own, so lambdas connected
 * to the model's signals keep the controls up to date. Those lambdas hold the model or editor by
 * reference, so both must outlive the widgets. The name field and the size picker write back; the
 * folder name is only displayed.
 */
#include "ui/themebuilder/editor/StylingSection.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "models/themebuilder/DraftBindings.h"
#include "models/themebuilder/LookSectionRows.h"
#include "ui/common/PackagePickers.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/ToneColors.h"
#include "ui/themebuilder/CaptionText.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/editor/PackageSectionWidgets.h"
#include "ui/themebuilder/editor/TextFieldBindings.h"
#include "ui/themebuilder/editor/ThemeBuilderEditor.h"

namespace mevo {
namespace {

namespace parts = package_section;

// The label column, 120 px, and the 12 px before the controls.
constexpr int kControlIndent = 132;

}  // namespace

// The row comes from labelledRow(), and this only changes how its label is aligned. It relies on
// the label being the first item in the row's layout; if that slot held no widget, setAlignment
// would get a null pointer.
QWidget* lineRow(const QString& label, QWidget* control, QWidget* parent, bool fill) {
    auto* row = parts::labelledRow(label, control, parent, fill);
    auto* layout = row->layout();
    layout->setAlignment(layout->itemAt(0)->widget(), Qt::AlignVCenter);
    return row;
}

QWidget* rowHelpText(const QString& text, QWidget* parent) {
    // The indent is the layout's: a style may reset a label's own margins when it polishes it.
    auto* holder = new QWidget(parent);
    holder->setObjectName("rowHelp");
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(kControlIndent, 0, 0, 0);
    layout->addWidget(captionText(text, TextTone::secondary, holder));
    return holder;
}

QWidget* identityGroup(ThemeBuilderEditor& editor, QWidget* parent) {
    auto& model = editor.model();
    auto* block = new QWidget(parent);
    block->setObjectName("IdentityGroup");
    auto* layout = parts::column(block, 10);

    auto* name = new QLineEdit(block);
    name->setObjectName("displayNameField");
    name->setPlaceholderText(translatedTitle("Untitled Theme"));
    bindDisplayNameField(name, model);
    layout->addWidget(lineRow(translatedTitle("Display name"), name, block));

    auto* folder = new QLabel(block);
    folder->setObjectName("folderName");
    folder->setTextFormat(Qt::PlainText);
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The system's fixed font has a point size of its own, so the label's size is copied over
    // before the font is replaced.
    mono.setPointSizeF(folder->font().pointSizeF());
    folder->setFont(mono);
    setTone(*folder, TextTone::secondary);
    const auto showFolder = [folder, &model] {
        folder->setText(QString::fromStdString(model.selectedName().value_or("\u2014")));
    };
    showFolder();
    // Passing the label as context ends the connection when it is destroyed, so showFolder does
    // not run on a dead label.
    QObject::connect(&model, &ThemeBuilderViewModel::selectedNameChanged, folder, showFolder);
    layout->addWidget(lineRow(translatedTitle("Folder name"), folder, block, false));

    layout->addWidget(rowHelpText(translatedTitle("The folder name is stable \u2014 it identifies the theme on disk and in "
                                                  "any schedule entries that reference it. Edit the display name freely."),
                                  block));
    return block;
}

QWidget* buttonSizeGroup(ThemeBuilderEditor& editor, QWidget* parent) {
    auto& model = editor.model();
    auto* block = new QWidget(parent);
    block->setObjectName("ButtonSizeGroup");
    auto* layout = parts::column(block, 10);

    auto* picker = new SegmentedPicker(themebuilder::buttonSizeOptions(), block);
    picker->setObjectName("buttonSizePicker");
    picker->setMaximumWidth(380);
    // The picker is set from the draft on creation and again on each draftChanged, so it also
    // follows changes made elsewhere, not just its own picks.
    const auto show = [picker, &model] { picker->setValue(themebuilder::shownText(model.draft(), &Theme::buttonSize)); };
    show();
    QObject::connect(&model, &ThemeBuilderViewModel::draftChanged, picker, show);
    // The inner lambda borrows the size argument by reference, so changeDraft has to run it before
    // returning.
    QObject::connect(picker, &SegmentedPicker::chosen, picker, [&editor](const QString& size) {
        editor.changeDraft(
            [&](Theme& draft) { themebuilder::writePickerValue(draft, &Theme::buttonSize, size.toStdString()); });
    });
    layout->addWidget(lineRow(translatedTitle("Touch targets"), picker, block, false));

    layout->addWidget(rowHelpText(
        translatedTitle("Scales every button the customer touches \u2014 package cards, add-to-cart, decline, keypads, "
                        "and popups. Large or Extra large helps gloved hands and standing-distance touchscreens."),
        block));
    return block;
}

}  // namespace mevo
