/*
 * Finds one element's style and returns a pointer into the draft's own map, valid only while that
 * entry exists.
 */
#include "models/themebuilder/SlotStyleEdits.h"

namespace mevo::themebuilder {

const ThemeSlotStyle* slotStyleOf(const Theme& draft, const std::string& slotKey) {
    if (!draft.slotStyles) return nullptr;
    const auto found = draft.slotStyles->find(slotKey);
    return found != draft.slotStyles->end() ? &found->second : nullptr;
}

}  // namespace mevo::themebuilder
