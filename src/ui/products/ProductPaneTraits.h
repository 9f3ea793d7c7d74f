#pragma once

#include <optional>
#include <string>
#include <vector>

#include "models/themebuilder/ThemeBuilderSection.h"

namespace mevo {

class AppSettings;

// One entry of a product pane's sub-section picker: a theme editor section, or (none) the
// pane's fleet-wide PLU list.
struct ProductSubSection {
    const char* label;
    std::optional<ThemeBuilderSection> editorSection;
};

// The texts and looks of a pane's PLU list form.
struct PluListFormTraits {
    const char* sectionTitle;
    const char* explanation;  // the group's first row; null: none
    const char* footer;       // below the group; null: none
    // "%1" stands for the package's label.
    const char* helpWithCode;
    const char* helpWithoutCode;
    bool unmatchedNote;
    // Without packages: a field to type the codes, else "No packages configured yet.".
    bool codesFieldWithoutPackages;
    // Return saves, from a plain button; else a prominent button with no shortcut.
    bool saveOnReturn;
    // What the settings writer names on a failed write.
    const char* what;
    std::string (AppSettings::*read)() const;
    std::optional<std::string> (AppSettings::*write)(const std::string&);
};

// Everything in which the add-ons and packages panes differ; the panes are one class over it.
struct ProductPaneTraits {
    const char* objectName;
    std::vector<ProductSubSection> subSections;  // picker order; the first is shown first
    // The theme picker and toolbar show on the list sub-section too, and leaving it asks
    // about unsaved theme edits like any other.
    bool themeBarOnList;
    // The catalog's packages are read once the pane has appeared; else each time the list
    // sub-section shows.
    bool packagesOnAppear;
    const char* noSelectionSymbol;
    bool showPackageGraphics;
    PluListFormTraits list;
};

const ProductPaneTraits& productAddonsTraits();
const ProductPaneTraits& productPackagesTraits();

}  // namespace mevo
