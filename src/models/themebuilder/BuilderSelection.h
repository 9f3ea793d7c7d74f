#pragma once

#include <optional>
#include <string>
#include <string_view>

// What the advanced builder has selected, and how one change leads to the others.
namespace mevo::themebuilder {

// The language whose artwork the element inspector shows and changes.
enum class LanguageChoice { standard, spanish, french };

// "Default", "Spanish", "French".
std::string_view rawValue(LanguageChoice choice);
std::optional<LanguageChoice> languageChoiceFrom(std::string_view raw);
// None for the default, "es", "fr".
std::optional<std::string> languageCode(LanguageChoice choice);

// At most one of the element and the settings item is set. Every change goes through the
// methods, which apply the follow-on changes; each answers whether anything changed.
class BuilderSelection {
public:
    explicit BuilderSelection(std::string screenKey) : screenKey_(std::move(screenKey)) {}

    const std::string& screenKey() const { return screenKey_; }
    const std::optional<std::string>& slot() const { return slot_; }
    const std::optional<std::string>& section() const { return section_; }
    LanguageChoice inspectorLanguage() const { return inspectorLanguage_; }

    // Another screen starts with nothing selected and the default language.
    bool selectScreen(const std::string& screenKey);
    // An element clears the settings item; any change of element resets the language.
    bool selectSlot(const std::optional<std::string>& slotKey);
    // A click on the element list's row `rowId`.
    bool clickRow(std::string_view rowId);
    // A screen asked for from elsewhere, taken as is, with nothing selected.
    bool takeRequest(const std::string& screenKey);
    bool setInspectorLanguage(LanguageChoice language);

    bool isRowSelected(std::string_view rowId) const;

private:
    bool setSection(const std::optional<std::string>& sectionKey);

    std::string screenKey_;
    std::optional<std::string> slot_;
    std::optional<std::string> section_;
    LanguageChoice inspectorLanguage_ = LanguageChoice::standard;
};

}  // namespace mevo::themebuilder
