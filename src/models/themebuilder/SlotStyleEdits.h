#pragma once

#include <optional>
#include <string>

#include "models/Theme.h"

// How the standard-look rows write one element's slot style in the draft.
namespace mevo::themebuilder {

// The element's slot style, or none.
const ThemeSlotStyle* slotStyleOf(const Theme& draft, const std::string& slotKey);

// Writes one field of the element's slot style, making the entry (and the map) when a value
// is written. Clearing a field keeps the entry, even when nothing is left in it.
template <typename T>
void writeSlotStyleField(Theme& draft, const std::string& slotKey, std::optional<T> ThemeSlotStyle::*field,
                         std::optional<T> value) {
    if (!value && !slotStyleOf(draft, slotKey)) return;
    if (!draft.slotStyles) draft.slotStyles.emplace();
    (*draft.slotStyles)[slotKey].*field = std::move(value);
}

}  // namespace mevo::themebuilder
