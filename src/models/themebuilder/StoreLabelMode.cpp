/*
 * Derives the label's mode from two draft fields, with artwork outranking a stored text, and edits
 * the text field when a mode is chosen.
 */
#include "models/themebuilder/StoreLabelMode.h"

namespace mevo::themebuilder {

std::string storeLabelMode(const Theme& draft) {
    if (draft.screenImages && draft.screenImages->contains(std::string(kStoreLabelSlot))) return "graphic";
    if (draft.navStoreLabel) return "text";
    return "off";
}

bool leavesGraphic(std::string_view current, std::string_view chosen) {
    return current == "graphic" && chosen != "graphic";
}

void applyStoreLabelMode(Theme& draft, std::string_view chosen) {
    if (chosen == "off") {
        draft.navStoreLabel.reset();
    } else if (chosen == "text" && !draft.navStoreLabel) {
        draft.navStoreLabel = std::string();
    }
}

}  // namespace mevo::themebuilder
