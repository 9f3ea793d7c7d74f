#include "ui/themebuilder/editor/PackagesSection.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "models/themebuilder/DraftBindings.h"
#include "models/themebuilder/PackageChoices.h"
#include "models/themebuilder/PackageLineupEdits.h"
#include "ui/common/PackagePickers.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/ToneColors.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/editor/BundleEditorSection.h"
#include "ui/themebuilder/editor/DraftFieldAdaptors.h"
#include "ui/themebuilder/editor/GroupBox.h"
#include "ui/themebuilder/editor/PackageGraphicsSection.h"
#include "ui/themebuilder/editor/PackageSectionWidgets.h"
#include "ui/themebuilder/editor/ThemeBuilderEditor.h"

namespace mevo {
namespace {

namespace parts = package_section;
using parts::column;

}  // namespace

DisplayOrderSection::DisplayOrderSection(ThemeBuilderEditor& editor, QWidget* parent)
    : QWidget(parent), editor_(editor) {
    setObjectName("DisplayOrderSection");
    auto* layout = column(this, 10);
    layout->addWidget(parts::helpLine(
        tr("The first package in this list is the priority package \u2014 its suggested add-ons drive the NEXT "
           "pop-up. Leave the list empty to show every package in the catalog's natural order."),
        this));
    empty_ = parts::noPackagesLine(this);
    layout->addWidget(empty_);
    content_ = new QWidget(this);
    auto* items = column(content_, 10);
    auto* list = new QWidget(content_);
    rows_ = column(list, 4);
    items->addWidget(list);
    defaultOrder_ = new QLabel(tr("All packages shown (default order)"), content_);
    defaultOrder_->setObjectName("defaultOrder");
    setTone(*defaultOrder_, TextTone::secondary);
    items->addWidget(defaultOrder_);
    auto* addRow = new QHBoxLayout;
    addRow->setSpacing(8);
    add_ = addMenuButton(content_, tr("Add package\u2026"), 130);
    add_->setObjectName("addPackageMenu");
    addRow->addWidget(add_);
    clear_ = new QPushButton(tr("Clear list"), content_);
    clear_->setObjectName("clearList");
    clear_->setFlat(true);
    setTone(*clear_, TextTone::secondary);
    addRow->addWidget(clear_);
    addRow->addStretch(1);
    items->addLayout(addRow);
    layout->addWidget(content_);
    connect(clear_, &QPushButton::clicked, this,
            [this] { editor_.changeDraft([](Theme& draft) { themebuilder::clearVisiblePlus(draft); }); });
    auto& model = editor_.model();
    connect(&model, &ThemeBuilderViewModel::draftChanged, this, &DisplayOrderSection::refresh);
    connect(&model, &ThemeBuilderViewModel::availablePackagesChanged, this, &DisplayOrderSection::refresh);
    refresh();
}

void DisplayOrderSection::refresh() {
    const Theme& draft = editor_.model().draft();
    const auto all = parts::choices(editor_);
    empty_->setVisible(all.empty());
    content_->setVisible(!all.empty());
    const auto entries = draft.visiblePlus.value_or(Theme::Strings{});
    if (entries != rowPlus_) {
        parts::clearRows(rows_, 0);
        for (std::size_t index = 0; index < entries.size(); ++index) {
            auto* row = new QWidget(rows_->parentWidget());
            row->setObjectName("DisplayOrderRow");
            row->setProperty("plu", QString::fromStdString(entries[index]));
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(8);
            auto* position = parts::columnLabel(QString::number(index + 1), 20, row);
            position->setObjectName("position");
            line->addWidget(position);
            auto* label = new QLabel(row);
            label->setObjectName("packageLabel");
            label->setTextFormat(Qt::PlainText);
            line->addWidget(label);
            line->addStretch(1);
            auto* up = parts::symbolButton("arrow.up", tr("Move up"), row);
            up->setObjectName("moveUp");
            up->setEnabled(index > 0);
            auto* down = parts::symbolButton("arrow.down", tr("Move down"), row);
            down->setObjectName("moveDown");
            down->setEnabled(index + 1 < entries.size());
            auto* remove = parts::symbolButton("minus.circle", tr("Remove"), row);
            remove->setObjectName("removeEntry");
            for (auto* button : {up, down, remove}) line->addWidget(button);
            const std::string plu = entries[index];
            connect(up, &QToolButton::clicked, this, [this, index] {
                editor_.changeDraft([&](Theme& d) { themebuilder::moveVisiblePlu(d, index, index - 1); });
            });
            connect(down, &QToolButton::clicked, this, [this, index] {
                editor_.changeDraft([&](Theme& d) { themebuilder::moveVisiblePlu(d, index, index + 1); });
            });
            connect(remove, &QToolButton::clicked, this, [this, plu] {
                editor_.changeDraft([&](Theme& d) { themebuilder::removeVisiblePlu(d, plu); });
            });
            rows_->addWidget(row);
        }
        rowPlus_ = entries;
    }
    for (int index = 0; index < rows_->count(); ++index) {
        QWidget* row = rows_->itemAt(index)->widget();
        const QString label = QString::fromStdString(
            themebuilder::packageLabel(all, row->property("plu").toString().toStdString()));
        row->findChild<QLabel*>("packageLabel")->setText(label);
        // The row's buttons named with its package: every row has the three.
        row->findChild<QToolButton*>("moveUp")->setAccessibleName(tr("Move %1 up").arg(label));
        row->findChild<QToolButton*>("moveDown")->setAccessibleName(tr("Move %1 down").arg(label));
        row->findChild<QToolButton*>("removeEntry")->setAccessibleName(tr("Remove %1").arg(label));
    }
    defaultOrder_->setVisible(entries.empty());
    const auto remaining = themebuilder::listPickerParts(entries, all, std::nullopt).remaining;
    setPackageMenu(add_, remaining, [this](const std::string& plu) {
        editor_.changeDraft([&](Theme& d) { themebuilder::appendVisiblePlu(d, plu); });
    });
    add_->setVisible(!remaining.empty());
    clear_->setVisible(!entries.empty());
}

DeclineButtonSection::DeclineButtonSection(ThemeBuilderEditor& editor, QWidget* parent)
    : QWidget(parent), editor_(editor) {
    setObjectName("DeclineButtonSection");
    auto* layout = column(this, 10);
    layout->addWidget(parts::helpLine(
        tr("The decline button on the add-ons screen (\"No thanks\") can silently add a free package to the cart "
           "\u2014 great for the \"print my free 4\u00d76\" pattern."),
        this));
    auto* label = new QLineEdit(this);
    label->setObjectName("skipButtonTextField");
    label->setPlaceholderText(tr("NO THANKS \u2014 PRINT MY FREE 4\u00d76"));
    bindDraftTextField(label, editor_.model(), &Theme::skipButtonText);
    layout->addWidget(parts::labelledRow(tr("Button label"), label, this));
    picker_ = new QComboBox(this);
    picker_->setObjectName("skipButtonPluPicker");
    picker_->setMaximumWidth(280);
    layout->addWidget(parts::labelledRow(tr("Auto-add PLU"), picker_, this, false));
    explanation_ = parts::helpLine(QString(), this);
    explanation_->setObjectName("skipButtonExplanation");
    explanation_->setContentsMargins(132, 0, 0, 0);
    layout->addWidget(explanation_);
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        const std::string plu = picker_->itemData(index).toString().toStdString();
        editor_.changeDraft([&](Theme& draft) { themebuilder::writePickerValue(draft, &Theme::skipButtonPlu, plu); });
    });
    auto& model = editor_.model();
    connect(&model, &ThemeBuilderViewModel::draftChanged, this, &DeclineButtonSection::refresh);
    connect(&model, &ThemeBuilderViewModel::availablePackagesChanged, this, &DeclineButtonSection::refresh);
    refresh();
}

void DeclineButtonSection::refresh() {
    const auto all = parts::choices(editor_);
    const std::string stored = editor_.model().draft().skipButtonPlu.value_or("");
    parts::showPackagePicker(picker_, tr("None (plain continue)"), all, stored);
    explanation_->setVisible(!stored.empty());
    explanation_->setText(tr("Adds 1 \u00d7 ") + QString::fromStdString(themebuilder::packageLabel(all, stored)) +
                          tr(" to the cart, then continues to checkout."));
}

QWidget* packagesSection(ThemeBuilderEditor& editor, QWidget* parent) {
    auto* section = new QWidget(parent);
    section->setObjectName("PackagesSection");
    auto* groups = column(section, 20);
    const auto add = [&](const char* title, QWidget* (*build)(ThemeBuilderEditor&, QWidget*)) {
        auto* group = new GroupBox(translatedTitle(title), section);
        group->content()->addWidget(build(editor, group));
        groups->addWidget(group);
    };
    add("Display order", [](ThemeBuilderEditor& e, QWidget* p) -> QWidget* { return new DisplayOrderSection(e, p); });
    add("Package bundles", &bundleEditorSection);
    if (editor.inputs().showPackageGraphics) add("Package card graphics", &packageGraphicsSection);
    add("Card button position", &cardButtonPositionSection);
    add("Decline button", [](ThemeBuilderEditor& e, QWidget* p) -> QWidget* { return new DeclineButtonSection(e, p); });
    return section;
}

}  // namespace mevo
