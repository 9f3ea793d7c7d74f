#pragma once

#include <optional>
#include <string>
#include <vector>

#include "models/WireRecord.h"

// The small records nested in a theme. Equality compares every field in order; a NaN price
// or size never equals anything, itself included.
namespace mevo {

// One part of a bundle: a fixed package, or a choice among packages shown under `title`.
struct ThemeBundleComponent {
    std::string id;  // a new upper-case UUID when the key is missing or null
    std::optional<std::string> packagePlu;
    std::optional<std::vector<std::string>> choices;
    std::optional<std::string> title;

    static ThemeBundleComponent fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const ThemeBundleComponent&) const = default;
};

// A bundle sold at its own PLU and split into its components at checkout.
struct ThemePackageBundle {
    std::string id;
    std::string plu;
    std::string name;
    std::vector<ThemeBundleComponent> components;  // [] when missing or null

    static ThemePackageBundle fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const ThemePackageBundle&) const = default;
};

// One selectable design of a template pair.
struct ThemeTemplateOption {
    std::string id;
    std::string path;  // "" when missing or null
    std::optional<std::string> label;
    std::optional<std::string> detail;
    std::optional<bool> backgroundsEnabled;
    std::optional<std::string> printTemplate;
    std::optional<std::string> printPlu;

    static ThemeTemplateOption fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const ThemeTemplateOption&) const = default;
};

// The templates of one package (by `basePlu`) on the edit-photo step.
struct ThemeTemplatePair {
    std::string withLogo;
    std::string without;
    std::optional<std::string> basePlu;
    std::optional<std::string> logoPlu;
    std::optional<bool> showToggle;
    std::optional<bool> fixedWithLogo;
    std::optional<std::vector<std::string>> optionTemplates;
    std::optional<std::vector<ThemeTemplateOption>> optionDetails;
    std::optional<bool> backgroundsEnabled;
    std::optional<std::string> printWithLogo;
    std::optional<std::string> printWithout;
    std::optional<std::string> printPlu;
    std::optional<std::string> basePluAlias;

    static ThemeTemplatePair fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const ThemeTemplatePair&) const = default;
};

// A priced tier of replacement backgrounds.
struct ThemeBackgroundTier {
    std::string name;
    double price = 0;

    static ThemeBackgroundTier fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const ThemeBackgroundTier&) const = default;
};

// The artwork files of one screen element, with its Spanish and French versions.
struct ThemeScreenImage {
    std::string file;
    std::optional<std::string> es;
    std::optional<std::string> fr;

    static ThemeScreenImage fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const ThemeScreenImage&) const = default;
};

// Text and colour overrides of one screen element; every member optional.
struct ThemeSlotStyle {
    std::optional<std::string> text;
    std::optional<double> textSize;
    std::optional<std::string> textColor;
    std::optional<std::string> buttonColor;
    std::optional<std::string> buttonTextColor;
    std::optional<std::string> borderColor;
    std::optional<std::string> backgroundColor;

    static ThemeSlotStyle fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const ThemeSlotStyle&) const = default;
};

}  // namespace mevo
