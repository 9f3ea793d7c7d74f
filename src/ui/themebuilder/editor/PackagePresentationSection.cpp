/*
 * Lists one presentation row per package in display order, with a box for digital info collection
 * below. Changes to the draft, the packages or the templates all lead to refresh. It reduces what
 * the rows are built from to a list of strings and compares that with the last one: a difference
 * rebuilds the rows, otherwise they update in place, which keeps their widgets alive during
 * ordinary edits.
 */
#include "ui/themebuilder/editor/PackagePresentationSection.h"

#include <QLabel>
#include <QVBoxLayout>
#include <set>

#include "ui/common/PaneWidgets.h"
#include "ui/common/ToneColors.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/editor/DigitalInfoCollectionBox.h"
#include "ui/themebuilder/editor/GroupBox.h"
#include "ui/themebuilder/editor/PackagePresentationRow.h"
#include "ui/themebuilder/editor/PackageSectionWidgets.h"
#include "ui/themebuilder/editor/PresentationWidgets.h"
#include "ui/themebuilder/editor/ThemeBuilderEditor.h"

namespace mevo {
namespace {

namespace parts = package_section;

// The ordered choices with a PLU listed twice kept at its first place.
std::vector<PackageInfo> rowChoices(const ThemeBuilderEditor& editor) {
    std::vector<PackageInfo> rows;
    std::set<std::string> seen;
    for (const auto& choice : parts::orderedChoices(editor)) {
        // insert reports true for a PLU's first appearance only, so A, B, A gives rows A and B.
        if (seen.insert(choice.pluCode).second) rows.push_back(choice);
    }
    return rows;
}

// What the rows are built from: their PLUs and names, the package picker items and the templates.
std::vector<std::string> rowShape(const ThemeBuilderEditor& editor, const std::vector<PackageInfo>& rows) {
    // Rows take their headings and picker contents partly at build time, so a change in any of
    // these strings calls for new rows. The prefixes keep a package and a template with the same
    // text apart.
    std::vector<std::string> shape;
    for (const auto& choice : rows) shape.push_back("row " + choice.pluCode + " " + choice.displayName());
    for (const auto& choice : parts::choices(editor)) shape.push_back("pick " + choice.id());
    for (const auto& info : editor.model().availableTemplates()) shape.push_back("tpl " + info.relativePath);
    return shape;
}

}  // namespace

// The notices and the row layout are created before the signals are connected and refresh is
// called, as refresh uses them all.
PackagePresentationSection::PackagePresentationSection(ThemeBuilderEditor& editor, QWidget* parent)
    : QWidget(parent), editor_(editor) {
    setObjectName("PackagePresentationSection");
    auto* layout = parts::column(this, 20);

    auto* canvas = new GroupBox(tr("Canvas step"), this);
    canvas->setObjectName("canvasStepBox");
    layout->addWidget(canvas);
    canvas->content()->addWidget(parts::helpLine(
        tr("For each package, choose what the customer sees on the Edit Photo step. Set up the display order in "
           "Packages first \u2014 packages appear here in that order."),
        canvas));
    noPackages_ = parts::noPackagesLine(canvas);
    canvas->content()->addWidget(noPackages_);
    noTemplates_ = parts::helpLine(
        tr("No templates found. Grant access to the Corvanta Base Folder in Configuration \u2192 Settings \u2192 App & Server."), canvas);
    noTemplates_->setObjectName("noTemplates");
    setTone(*noTemplates_, TextTone::orange);
    canvas->content()->addWidget(noTemplates_);
    // The rows get a holder of their own so that dropping them leaves the help line and notices in
    // place, and refresh can find them as its direct children.
    auto* rowsHolder = new QWidget(canvas);
    rows_ = parts::column(rowsHolder, 0);
    canvas->content()->addWidget(rowsHolder);

    auto* digital = new GroupBox(tr("Digital Info Collection"), this);
    digital->setObjectName("digitalInfoCollectionBox");
    digital->content()->addWidget(new DigitalInfoCollectionBox(editor_, digital));
    layout->addWidget(digital);

    auto& model = editor_.model();
    connect(&model, &ThemeBuilderViewModel::draftChanged, this, &PackagePresentationSection::refresh);
    connect(&model, &ThemeBuilderViewModel::availablePackagesChanged, this, &PackagePresentationSection::refresh);
    connect(&model, &ThemeBuilderViewModel::availableTemplatesChanged, this, &PackagePresentationSection::refresh);
    refresh();
}

void PackagePresentationSection::refresh() {
    const auto rows = rowChoices(editor_);
    const bool noPackages = rows.empty();
    // With no packages the template notice is held back, so at most one of the two notices shows.
    const bool noTemplates = !noPackages && editor_.model().availableTemplates().empty();
    noPackages_->setVisible(noPackages);
    noTemplates_->setVisible(noTemplates);
    // Either notice means an empty shape, which differs from that of a filled list and so clears
    // any rows still standing.
    const auto shape = noPackages || noTemplates ? std::vector<std::string>{} : rowShape(editor_, rows);
    if (shape != shape_) {
        presentation::dropRows(rows_);
        if (!shape.empty()) {
            for (const auto& choice : rows) {
                auto* row = new PackagePresentationRow(editor_, choice, rows_->parentWidget());
                rows_->addWidget(row);
                // PLUs are unique after rowChoices, so this matches the last row alone and leaves
                // it without a divider.
                if (choice.pluCode == rows.back().pluCode) continue;
                auto* divider = new QWidget(rows_->parentWidget());
                divider->setObjectName("rowDivider");
                auto* line = parts::column(divider, 0);
                line->setContentsMargins(0, 4, 0, 4);
                line->addWidget(horizontalDivider(divider));
                rows_->addWidget(divider);
            }
        }
        shape_ = shape;
        // New rows have already read the draft in their constructors, so the update loop below
        // would only repeat that.
        return;
    }
    // Reached when the shape is unchanged: the rows stay, and each reads its values from the draft
    // again.
    for (auto* row : rows_->parentWidget()->findChildren<PackagePresentationRow*>(Qt::FindDirectChildrenOnly)) {
        row->refresh();
    }
}

QWidget* packagePresentationSection(ThemeBuilderEditor& editor, QWidget* parent) {
    return new PackagePresentationSection(editor, parent);
}

}  // namespace mevo
