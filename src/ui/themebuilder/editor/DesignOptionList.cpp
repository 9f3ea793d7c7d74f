/*
 * Edits the design options of one package, found in the draft by its PLU. buildRow creates the
 * widgets and handlers for a position, and refresh fills them from the draft, rebuilding the rows
 * only when the list of option ids changes. Handlers write through changeDraft with the PLU and
 * the position, so the order of the rows must match the order of the options. Signals are blocked
 * where showing a value could otherwise count as an edit.
 */
#include "ui/themebuilder/editor/DesignOptionList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "models/themebuilder/TemplatePairRules.h"
#include "ui/common/ComboBoxName.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/ToneColors.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/editor/PackageSectionWidgets.h"
#include "ui/themebuilder/editor/PresentationWidgets.h"
#include "ui/themebuilder/editor/ThemeBuilderEditor.h"

namespace mevo {
namespace {

namespace parts = package_section;
using themebuilder::designOptions;

// The placeholder doubles as the accessible name, since these fields have no label beside them.
QLineEdit* optionField(const char* name, const QString& placeholder, int maximumWidth, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    field->setMaximumWidth(maximumWidth);
    return field;
}

QLabel* smallCaption(const QString& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(parts::captionFont(label->font()));
    setTone(*label, TextTone::secondary);
    return label;
}

// Shows `stored` unless the field's text already stands for it (typing stays as typed).
void showText(QLineEdit* field, const std::optional<std::string>& stored) {
    // An absent text and an empty one look the same here; nothing is written to the draft, so
    // showing an absent text does not turn it into an empty one.
    const QString text = QString::fromStdString(stored.value_or(""));
    if (field->text() == text) return;
    const QSignalBlocker quiet(field);
    field->setText(text);
}

}  // namespace

// The list keeps its own copy of the PLU as the key for lookups and edits. The rows get a separate
// holder so that they can be replaced without touching the add button below them.
DesignOptionList::DesignOptionList(ThemeBuilderEditor& editor, std::string plu, QWidget* parent)
    : QWidget(parent), editor_(editor), plu_(std::move(plu)) {
    setObjectName("DesignOptionList");
    auto* layout = parts::column(this, 6);
    auto* rowsHolder = new QWidget(this);
    rows_ = parts::column(rowsHolder, 6);
    layout->addWidget(rowsHolder);
    auto* add = new QToolButton(this);
    add->setObjectName("addDesignOptionButton");
    add->setText(tr("Add design option"));
    add->setIcon(symbolIcon("plus"));
    add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    add->setAutoRaise(true);
    add->setFont(parts::captionFont(add->font()));
    auto* addLine = new QHBoxLayout;
    addLine->setContentsMargins(8, 0, 0, 0);
    addLine->addWidget(add);
    addLine->addStretch(1);
    layout->addLayout(addLine);
    connect(add, &QToolButton::clicked, this,
            [this] { editor_.changeDraft([this](Theme& draft) { themebuilder::addDesignOption(draft, plu_); }); });
    // Fills the list for the first time. No model signal is connected in this constructor, so
    // refresh has to be called again after later changes to the draft.
    refresh();
}

// Builds the row for one option without its values, which refresh sets afterwards by looking the
// widgets up by object name; renaming one here means renaming it there. Positions count from 0 and
// captions from 1, so position 0 reads "Option 1".
QWidget* DesignOptionList::buildRow(std::size_t position) {
    auto* row = new QWidget(this);
    row->setObjectName("DesignOptionRow");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 0, 0, 0);
    layout->setSpacing(8);
    auto* fields = new QVBoxLayout;
    fields->setSpacing(4);
    fields->addWidget(smallCaption(tr("Option %1").arg(position + 1), "optionTitle", row));
    auto* path = presentation::picker("optionTemplatePicker", 240, row);
    const QString option = tr("Option %1").arg(position + 1);
    nameComboBox(*path, tr("%1 template").arg(option));
    fields->addWidget(path, 0, Qt::AlignLeft);

    auto* texts = new QHBoxLayout;
    texts->setSpacing(6);
    auto* label = optionField("displayNameField", tr("Display name"), 140, row);
    auto* detail = optionField("shortDescriptionField", tr("Short description"), 220, row);
    auto* backgrounds = presentation::smallToggle(tr("Backgrounds"), "optionBackgroundsToggle", row);
    texts->addWidget(label);
    texts->addWidget(detail);
    texts->addWidget(backgrounds);
    texts->addStretch(1);
    fields->addLayout(texts);

    auto* prints = new QHBoxLayout;
    prints->setSpacing(6);
    prints->addWidget(smallCaption(tr("\u2192 prints as:"), "printsAsCaption", row));
    auto* printTemplate = presentation::picker("optionPrintPicker", 220, row);
    nameComboBox(*printTemplate, tr("%1 prints as").arg(option));
    prints->addWidget(printTemplate);
    auto* packageCaption = smallCaption(tr("package:"), "packageCaption", row);
    auto* printPackage = presentation::picker("optionPackagePicker", 180, row);
    nameComboBox(*printPackage, tr("%1 package").arg(option));
    prints->addWidget(packageCaption);
    prints->addWidget(printPackage);
    prints->addStretch(1);
    fields->addLayout(prints);
    layout->addLayout(fields);

    auto* remove = parts::symbolButton("minus.circle", tr("Remove design option %1").arg(position + 1), row);
    remove->setObjectName("removeOptionButton");
    setTone(*remove, TextTone::red);
    layout->addWidget(remove, 0, Qt::AlignTop);
    layout->addStretch(1);

    // Shared path for the row's edits: it runs the given edit inside changeDraft and adds the
    // row's position. The handlers capture it by value because this local is gone once the row is
    // returned.
    const auto write = [this, position](std::function<void(Theme&, std::size_t)> edit) {
        editor_.changeDraft([&](Theme& draft) { edit(draft, position); });
    };
    presentation::onChosen(path, this, [this, write](const std::string& chosen) {
        write([&](Theme& draft, std::size_t at) { themebuilder::setDesignOptionPath(draft, plu_, at, chosen); });
    });
    // The print template and print package are optional texts like the name and description, so
    // they share one setter that takes the member to write.
    presentation::onChosen(printTemplate, this, [this, write](const std::string& chosen) {
        write([&](Theme& draft, std::size_t at) {
            themebuilder::setDesignOptionText(draft, plu_, at, &ThemeTemplateOption::printTemplate, chosen);
        });
    });
    presentation::onChosen(printPackage, this, [this, write](const std::string& chosen) {
        write([&](Theme& draft, std::size_t at) {
            themebuilder::setDesignOptionText(draft, plu_, at, &ThemeTemplateOption::printPlu, chosen);
        });
    });
    // Both fields write members of the same type, so one loop connects them and the captured
    // member tells them apart.
    for (auto [field, member] : {std::pair{label, &ThemeTemplateOption::label}, std::pair{detail, &ThemeTemplateOption::detail}}) {
        // textEdited reports typing only, so text set by refresh does not come back as an edit.
        connect(field, &QLineEdit::textEdited, this, [this, write, member](const QString& typed) {
            write([&](Theme& draft, std::size_t at) {
                themebuilder::setDesignOptionText(draft, plu_, at, member, typed.toStdString());
            });
        });
    }
    // Unlike textEdited, toggled also fires when code changes the box, which is why refresh blocks
    // its signals.
    connect(backgrounds, &QCheckBox::toggled, this, [this, write](bool on) {
        write([&](Theme& draft, std::size_t at) {
            themebuilder::setDesignOptionFlag(draft, plu_, at, &ThemeTemplateOption::backgroundsEnabled, on);
        });
    });
    connect(remove, &QToolButton::clicked, this, [this, position] {
        editor_.changeDraft([&](Theme& draft) { themebuilder::removeDesignOption(draft, plu_, position); });
    });
    return row;
}

// Brings the rows in line with the draft: rebuilds them if the ids differ, then shows the current
// values in each. Ordinary edits leave the ids alone, so the field being typed in survives.
void DesignOptionList::refresh() {
    const auto options = designOptions(editor_.model().draft(), plu_);
    std::vector<std::string> ids;
    for (const auto& option : options) ids.push_back(option.id);
    // Order counts as well as content. With ids a and b, removing a leaves b at position 0, while
    // its old row would still write to position 1; the rebuild corrects that.
    if (ids != shownIds_) {
        presentation::dropRows(rows_);
        for (std::size_t position = 0; position < options.size(); ++position) rows_->addWidget(buildRow(position));
        shownIds_ = std::move(ids);
    }
    const auto& templates = editor_.model().availableTemplates();
    const auto choices = parts::choices(editor_);
    for (std::size_t position = 0; position < options.size(); ++position) {
        // Relies on the layout holding exactly one row per option in the same order, which the
        // rebuild above provides.
        QWidget* row = rows_->itemAt(static_cast<int>(position))->widget();
        const auto& option = options[position];
        // An option without a value passes an empty string to these pickers, along with the text
        // that says what applies then: no template, the preview's template or the base package.
        presentation::showTemplatePicker(row->findChild<QComboBox*>("optionTemplatePicker"), tr("\u2014 no template \u2014"),
                                         templates, option.path);
        presentation::showTemplatePicker(row->findChild<QComboBox*>("optionPrintPicker"),
                                         tr("\u2014 same as preview \u2014"), templates, option.printTemplate.value_or(""));
        parts::showPackagePicker(row->findChild<QComboBox*>("optionPackagePicker"), tr("\u2014 base package \u2014"),
                                 choices, option.printPlu.value_or(""));
        // The caption and its picker are hidden together when there are no packages to choose
        // from.
        for (const char* name : {"packageCaption", "optionPackagePicker"}) {
            row->findChild<QWidget*>(name)->setVisible(!choices.empty());
        }
        showText(row->findChild<QLineEdit*>("displayNameField"), option.label);
        showText(row->findChild<QLineEdit*>("shortDescriptionField"), option.detail);
        auto* backgrounds = row->findChild<QCheckBox*>("optionBackgroundsToggle");
        // Without the blocker, setChecked would emit toggled and write to the draft in the middle
        // of a refresh. An absent flag is shown as unchecked and stays absent.
        const QSignalBlocker quiet(backgrounds);
        backgrounds->setChecked(option.backgroundsEnabled.value_or(false));
    }
}

}  // namespace mevo
