#pragma once

#include "models/Theme.h"

// How the theme builder turns a stored theme into a draft and a draft back into what is
// stored.
namespace mevo::themebuilder {

// The eight required values of a fresh theme, every other field absent.
Theme defaultTheme();

// Older themes keep mutually exclusive packages as groups; the builder edits per-package
// lists. With no `packageExclusions` and at least one group, each member excludes every
// other member of every group it is in (first-seen order, no repeats; a lone member gets an
// empty list) and the groups go. Any other theme is returned as it came.
Theme withGroupsAsExclusions(Theme theme);

// What a save stores: packages without exclusions dropped; template pairs with neither a
// logo template nor options dropped; `templateSwitchingEnabled` true when a kept pair has a
// logo template, no options and a toggle not turned off, otherwise absent (never false).
// Emptied lists become absent.
void normaliseForSave(Theme& theme);

}  // namespace mevo::themebuilder
