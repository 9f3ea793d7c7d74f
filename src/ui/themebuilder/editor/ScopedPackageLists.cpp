#include "ui/themebuilder/editor/ScopedPackageLists.h"

#include <QVBoxLayout>

#include "models/themebuilder/DraftBindings.h"
#include "models/themebuilder/PackageChoices.h"
#include "models/themebuilder/PackageSectionEdits.h"
#include "ui/common/PackagePickers.h"
#include "ui/common/PaneWidgets.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/editor/PackageSectionWidgets.h"
#include "ui/themebuilder/editor/ThemeBuilderEditor.h"

namespace mevo {
namespace {

namespace parts = package_section;
constexpr const char* kAccountWide = "accountWide";

}  // namespace

ScopedPackageLists::ScopedPackageLists(ThemeBuilderEditor& editor, ScopedListsSpec spec, QWidget* parent)
    : QWidget(parent), editor_(editor), spec_(std::move(spec)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    scope_ = new SegmentedPicker(
        themebuilder::scopePickerOptions({"Per package", ""}, {"Account-wide", kAccountWide}), this);
    scope_->setObjectName(spec_.scopeName);
    scope_->setMaximumWidth(320);
    layout->addWidget(scope_);
    account_ = new PackageListPicker(spec_.accountCaption, this);
    account_->setObjectName("accountList");
    layout->addWidget(account_);
    perPackage_ = new QWidget(this);
    rows_ = new QVBoxLayout(perPackage_);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(4);
    rows_->addWidget(parts::helpLine(spec_.perPackageHelp, perPackage_));
    layout->addWidget(perPackage_);

    connect(scope_, &SegmentedPicker::chosen, this, [this](const QString& tag) {
        editor_.changeDraft([&](Theme& draft) { themebuilder::writePickerValue(draft, spec_.mode, tag.toStdString()); });
    });
    connect(account_, &PackageListPicker::addRequested, this, [this](const QString& plu) {
        editor_.changeDraft([&](Theme& draft) { spec_.addToAccount(draft, plu.toStdString()); });
    });
    connect(account_, &PackageListPicker::removeRequested, this, [this](const QString& plu) {
        editor_.changeDraft([&](Theme& draft) { spec_.removeFromAccount(draft, plu.toStdString()); });
    });
}

void ScopedPackageLists::refresh() {
    const Theme& draft = editor_.model().draft();
    const auto all = parts::choices(editor_);
    const auto ordered = parts::orderedChoices(editor_);
    const std::string mode = themebuilder::shownText(draft, spec_.mode);
    scope_->setValue(mode);
    const bool accountWide = mode == kAccountWide;
    account_->setVisible(accountWide);
    perPackage_->setVisible(!accountWide);
    account_->setEntries((draft.*spec_.accountList).value_or(Theme::Strings{}), all, spec_.maximum);

    parts::rebuildRowsIfChanged(rows_, 1, rowIds_, ordered, [this](const PackageInfo& choice) {
        auto* row = new QWidget(perPackage_);
        row->setObjectName(spec_.rowName);
        row->setProperty("plu", QString::fromStdString(choice.id()));
        auto* lines = new QVBoxLayout(row);
        lines->setContentsMargins(0, 4, 0, 4);
        lines->setSpacing(6);
        lines->addWidget(parts::rowHeading(choice, row));
        auto* list = new PackageListPicker(spec_.rowCaption, row);
        lines->addWidget(list);
        lines->addWidget(horizontalDivider(row));
        const std::string package = choice.pluCode;
        connect(list, &PackageListPicker::addRequested, this, [this, package](const QString& plu) {
            editor_.changeDraft([&](Theme& draft) { spec_.addToPackage(draft, package, plu.toStdString()); });
        });
        connect(list, &PackageListPicker::removeRequested, this, [this, package](const QString& plu) {
            editor_.changeDraft([&](Theme& draft) { spec_.removeFromPackage(draft, package, plu.toStdString()); });
        });
        rows_->addWidget(row);
    });
    for (std::size_t index = 0; index < ordered.size(); ++index) {
        const std::string& package = ordered[index].pluCode;
        rows_->itemAt(static_cast<int>(index) + 1)
            ->widget()
            ->findChild<PackageListPicker*>()
            ->setEntries(themebuilder::listUnder(draft.*spec_.packageLists, package), parts::without(all, package),
                         spec_.maximum, all);
    }
}

}  // namespace mevo
