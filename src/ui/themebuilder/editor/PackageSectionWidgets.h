#pragma once

#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <string>
#include <string_view>
#include <vector>

#include "models/CatalogRecords.h"
#include "models/themebuilder/PackageChoices.h"

class QComboBox;
class QToolButton;
class QVBoxLayout;

namespace mevo {

class ThemeBuilderEditor;

// The pieces the package sections share: the orange line shown without package choices,
// help lines, row headings, labelled rows and the choices as the editor holds them now.
namespace package_section {

inline constexpr const char* kNoPackagesText =
    "No packages found in the Zema Packages folder. Package selection needs at least one parseable package XML.";

// A vertical layout on `owner` without margins.
QVBoxLayout* column(QWidget* owner, int spacing);
QLabel* noPackagesLine(QWidget* parent);
// A borderless button showing `symbol`, named `name` for tooltips and accessibility.
QToolButton* symbolButton(std::string_view symbol, const QString& name, QWidget* parent);
QFont captionFont(const QFont& base);
// A PLU in monospaced caption text, secondary colour.
QLabel* pluLine(const std::string& plu, QWidget* parent);
QLabel* helpLine(const QString& text, QWidget* parent);
// A package's display name over its row.
QLabel* rowHeading(const PackageInfo& choice, QWidget* parent);
// A caption in a fixed, trailing-aligned column.
QLabel* columnLabel(const QString& text, int width, QWidget* parent);
// `label` in the 120 px column, 12 px before `control`, which takes the rest of the width
// unless `fill` is off.
QWidget* labelledRow(const QString& label, QWidget* control, QWidget* parent, bool fill = true);

// The editor's package choices, all and in display order.
std::vector<PackageInfo> choices(const ThemeBuilderEditor& editor);
std::vector<PackageInfo> orderedChoices(const ThemeBuilderEditor& editor);
// `choices` without the one of `plu`.
std::vector<PackageInfo> without(const std::vector<PackageInfo>& choices, const std::string& plu);
// The ids of `choices` in order, to tell when rows must be rebuilt.
std::vector<std::string> ids(const std::vector<PackageInfo>& choices);

// Fills a pop-up picker with "none" (stored as empty text) and one item per choice, each
// carrying its PLU, unless it already holds exactly those; then selects `stored`, or nothing
// when no item has it. Never signals.
void showPackagePicker(QComboBox* picker, const QString& noneTitle, const std::vector<PackageInfo>& choices,
                       const std::string& stored);

// Rebuilds `column`'s rows (from `first` on) when the ids of `rows` differ from `shown`:
// `build` makes one row per choice, parented to the column's widget.
template <typename Build>
void rebuildRowsIfChanged(QVBoxLayout* column, int first, std::vector<std::string>& shown,
                          const std::vector<PackageInfo>& rows, Build build);
void clearRows(QVBoxLayout* column, int first);

}  // namespace package_section

template <typename Build>
void package_section::rebuildRowsIfChanged(QVBoxLayout* column, int first, std::vector<std::string>& shown,
                                           const std::vector<PackageInfo>& rows, Build build) {
    auto now = ids(rows);
    if (now == shown) return;
    clearRows(column, first);
    for (const auto& choice : rows) build(choice);
    shown = std::move(now);
}

}  // namespace mevo
