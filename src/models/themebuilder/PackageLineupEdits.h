#pragma once

#include <cstddef>
#include <string>

#include "models/Theme.h"

// The Packages section's edits of the draft: the display order and the bundles. Each is one
// read-modify-write of the draft; a position that no longer exists changes nothing, and an
// emptied list is stored as absent (a choice slot's `choices` excepted: an empty list is
// what makes it a slot).
namespace mevo::themebuilder {

void appendVisiblePlu(Theme& draft, const std::string& plu);
// Moves the entry at `source` so that it ends at `target`.
void moveVisiblePlu(Theme& draft, std::size_t source, std::size_t target);
void removeVisiblePlu(Theme& draft, const std::string& plu);
void clearVisiblePlus(Theme& draft);

// Appends a bundle without components; empty name or PLU adds nothing. Neither is trimmed.
// True when a bundle was added.
bool addBundle(Theme& draft, const std::string& name, const std::string& plu);
void removeBundle(Theme& draft, std::size_t bundle);
void addFixedComponent(Theme& draft, std::size_t bundle);
void addChoiceSlot(Theme& draft, std::size_t bundle);
void removeComponent(Theme& draft, std::size_t bundle, std::size_t component);
// Empty text stores none.
void setComponentPackagePlu(Theme& draft, std::size_t bundle, std::size_t component, const std::string& plu);
void addSlotChoice(Theme& draft, std::size_t bundle, std::size_t component, const std::string& plu);
void removeSlotChoice(Theme& draft, std::size_t bundle, std::size_t component, const std::string& plu);
// Empty text stores none.
void setSlotTitle(Theme& draft, std::size_t bundle, std::size_t component, const std::string& title);

// A component with `choices`, even empty, is a choice slot; any other a fixed package.
bool isChoiceSlot(const ThemeBundleComponent& component);

inline constexpr const char* kNewSlotTitle = "Pick your size";

}  // namespace mevo::themebuilder
