#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "models/CatalogRecords.h"
#include "models/Theme.h"

// Which packages the package sections let staff pick, in which order, and how a PLU reads.
// Functions of the catalogue's packages and the draft; PLUs compare as exact texts.
namespace mevo::themebuilder {

// Catalogue packages whose PLU is not empty (a PLU of spaces counts), in catalogue order.
std::vector<PackageInfo> packagesWithPlu(const std::vector<PackageInfo>& packages);

// The packages with a PLU, then the draft's bundles as "<name> (bundle)", skipping a bundle
// whose PLU is empty or a package's.
std::vector<PackageInfo> packageChoices(const std::vector<PackageInfo>& packages, const Theme& draft);

// The choices in the draft's display order: unchanged without one, else the first choice of
// each listed PLU in list order, unknown PLUs skipped and unlisted choices left out.
std::vector<PackageInfo> orderedPackageChoices(const std::vector<PackageInfo>& packages, const Theme& draft);

// The display name of the first choice with that PLU, else the PLU itself.
std::string packageLabel(const std::vector<PackageInfo>& choices, const std::string& plu);

// The limited list picker's parts for a selected list.
struct ListPickerParts {
    // The choices not yet selected, in choice order.
    std::vector<PackageInfo> remaining;
    bool showsAddMenu = false;
    // "max N" when the list has reached its maximum, else empty.
    std::string hint;
};
ListPickerParts listPickerParts(const std::vector<std::string>& selected, const std::vector<PackageInfo>& choices,
                                std::optional<std::size_t> maximum);

// One option of a two-way scope picker: its title and the value it stores ("" for absent).
struct ScopeOption {
    std::string title;
    std::string tag;
    bool operator==(const ScopeOption&) const = default;
};
std::vector<ScopeOption> scopePickerOptions(ScopeOption first, ScopeOption second);

}  // namespace mevo::themebuilder
