#include "ui/themebuilder/editor/PackageRulesSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "models/themebuilder/PackageSectionEdits.h"
#include "ui/common/PackagePickers.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/ToneColors.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/editor/PackageSectionWidgets.h"
#include "ui/themebuilder/editor/ThemeBuilderEditor.h"

namespace mevo {
namespace {

namespace parts = package_section;
constexpr int kRuleLabelWidth = 130;

}  // namespace

PackageRulesSection::PackageRulesSection(ThemeBuilderEditor& editor, QWidget* parent)
    : QWidget(parent), editor_(editor) {
    setObjectName("PackageRulesSection");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    empty_ = parts::noPackagesLine(this);
    layout->addWidget(empty_);
    content_ = new QWidget(this);
    auto* content = content_;
    rows_ = new QVBoxLayout(content);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(4);
    rows_->addWidget(parts::helpLine(
        tr("For each package: which other packages become unavailable once it's in the cart. Rules work both ways "
           "\u2014 disabling C here also blocks this package while C is in the cart."),
        content));
    layout->addWidget(content);
    connect(&editor_.model(), &ThemeBuilderViewModel::draftChanged, this, &PackageRulesSection::refresh);
    connect(&editor_.model(), &ThemeBuilderViewModel::availablePackagesChanged, this, &PackageRulesSection::refresh);
    refresh();
}

void PackageRulesSection::refresh() {
    const auto ordered = parts::orderedChoices(editor_);
    const auto all = parts::choices(editor_);
    empty_->setVisible(ordered.empty());
    content_->setVisible(!ordered.empty());
    parts::rebuildRowsIfChanged(rows_, 1, rowIds_, ordered, [this](const PackageInfo& choice) {
        auto* row = new QWidget(rows_->parentWidget());
        row->setObjectName("PackageRuleRow");
        row->setProperty("plu", QString::fromStdString(choice.id()));
        auto* lines = new QVBoxLayout(row);
        lines->setContentsMargins(0, 4, 0, 4);
        lines->setSpacing(6);
        lines->addWidget(parts::rowHeading(choice, row));
        PackageListPicker::Look look;
        look.captionWidth = kRuleLabelWidth;
        look.addTitle = tr("Disable\u2026");
        look.addWidth = 90;
        look.addName = "disableMenu";
        look.emptyText = tr("None");
        auto* disabled = new PackageListPicker(tr("Disabled packages:"), look, row);
        lines->addWidget(disabled);
        auto* selectable = new QWidget(row);
        auto* line = new QHBoxLayout(selectable);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        line->addWidget(parts::columnLabel(tr("Selectable packages:"), kRuleLabelWidth, selectable), 0, Qt::AlignTop);
        auto* summary = new QLabel(selectable);
        summary->setObjectName("selectableSummary");
        summary->setTextFormat(Qt::PlainText);
        summary->setWordWrap(true);
        summary->setFont(disabled->font());
        setTone(*summary, TextTone::secondary);
        line->addWidget(summary, 1);
        lines->addWidget(selectable);
        lines->addWidget(horizontalDivider(row));
        const std::string plu = choice.pluCode;
        connect(disabled, &PackageListPicker::addRequested, this, [this, plu](const QString& excluded) {
            editor_.changeDraft([&](Theme& draft) { themebuilder::addExclusion(draft, plu, excluded.toStdString()); });
        });
        connect(disabled, &PackageListPicker::removeRequested, this, [this, plu](const QString& excluded) {
            editor_.changeDraft(
                [&](Theme& draft) { themebuilder::removeExclusion(draft, plu, excluded.toStdString()); });
        });
        rows_->addWidget(row);
    });
    const Theme& draft = editor_.model().draft();
    for (std::size_t index = 0; index < ordered.size(); ++index) {
        QWidget* row = rows_->itemAt(static_cast<int>(index) + 1)->widget();
        const std::string& plu = ordered[index].pluCode;
        row->findChild<PackageListPicker*>()->setEntries(themebuilder::listUnder(draft.packageExclusions, plu),
                                                         parts::without(ordered, plu), std::nullopt, all);
        row->findChild<QLabel*>("selectableSummary")
            ->setText(QString::fromStdString(themebuilder::selectableSummary(ordered, draft, plu)));
    }
}

QWidget* packageRulesSection(ThemeBuilderEditor& editor, QWidget* parent) {
    return new PackageRulesSection(editor, parent);
}

}  // namespace mevo
