/*
 * Tracks the builder's screen, element, settings item and inspector language, and converts
 * language choices to and from text. Clicks and requests are broken down into selectScreen,
 * selectSlot and setSection, whose answers are combined into one "changed" result.
 */
#include "models/themebuilder/BuilderSelection.h"

#include "models/themebuilder/ElementListRules.h"

namespace mevo::themebuilder {

std::string_view rawValue(LanguageChoice choice) {
    switch (choice) {
        case LanguageChoice::standard: return "Default";
        case LanguageChoice::spanish: return "Spanish";
        case LanguageChoice::french: return "French";
    }
    return "Default";
}

std::optional<LanguageChoice> languageChoiceFrom(std::string_view raw) {
    // Matching goes through rawValue, so the texts live in one place. Case counts: "default" gives
    // no choice.
    for (const auto choice : {LanguageChoice::standard, LanguageChoice::spanish, LanguageChoice::french}) {
        if (rawValue(choice) == raw) return choice;
    }
    return std::nullopt;
}

std::optional<std::string> languageCode(LanguageChoice choice) {
    switch (choice) {
        case LanguageChoice::spanish: return "es";
        case LanguageChoice::french: return "fr";
        case LanguageChoice::standard: break;
    }
    return std::nullopt;
}

bool BuilderSelection::selectScreen(const std::string& screenKey) {
    if (screenKey == screenKey_) return false;
    screenKey_ = screenKey;
    slot_.reset();
    section_.reset();
    inspectorLanguage_ = LanguageChoice::standard;
    return true;
}

bool BuilderSelection::selectSlot(const std::optional<std::string>& slotKey) {
    if (slotKey == slot_) return false;
    slot_ = slotKey;
    // Clearing the element leaves the settings item alone; clickRow relies on this, setting the
    // section before it clears the element.
    if (slot_) section_.reset();
    inspectorLanguage_ = LanguageChoice::standard;
    return true;
}

// This does not clear the element, so a caller that sets a section must do that itself to keep at
// most one selected.
bool BuilderSelection::setSection(const std::optional<std::string>& sectionKey) {
    if (sectionKey == section_) return false;
    section_ = sectionKey;
    return true;
}

bool BuilderSelection::clickRow(std::string_view rowId) {
    if (const auto section = sectionOfRowId(rowId)) {
        const bool sectionChanged = setSection(section);
        // selectSlot stands left of || so that it always runs; the other way round, a changed
        // section would skip it and leave the element selected.
        return selectSlot(std::nullopt) || sectionChanged;
    }
    const bool slotChanged = selectSlot(std::string(rowId));
    return setSection(std::nullopt) || slotChanged;
}

bool BuilderSelection::takeRequest(const std::string& screenKey) {
    const bool screenChanged = selectScreen(screenKey);
    // selectScreen returns early when the screen is already showing, so the element and section
    // are cleared separately here.
    const bool slotChanged = selectSlot(std::nullopt);
    return setSection(std::nullopt) || slotChanged || screenChanged;
}

bool BuilderSelection::setInspectorLanguage(LanguageChoice language) {
    if (language == inspectorLanguage_) return false;
    inspectorLanguage_ = language;
    return true;
}

bool BuilderSelection::isRowSelected(std::string_view rowId) const {
    if (const auto section = sectionOfRowId(rowId)) return section == section_;
    // With no element selected the empty optional equals no row id, not even an empty one.
    return slot_ == rowId;
}

}  // namespace mevo::themebuilder
