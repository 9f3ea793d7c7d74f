#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "models/JobHistoryRecords.h"

namespace mevo {

// The photo finder's rules that need no screen.

// A guest's address as staff first see it: the first character of the local part (two when
// it has three or more), three bullets, "@" and the domain in full. The address splits at
// its first "@" that follows some text ("@ab@cd" reads as "ab" at "cd"); anything that does
// not make exactly a local part and a domain masks as "•••@•••". Characters are grapheme
// clusters: an "e" with a combining accent counts as one.
std::string maskedEmail(std::string_view address);

// An e-mail draft as saved: spaces of every script and tabs trimmed from both ends; line
// breaks stay.
std::string trimmedEmailDraft(std::string_view draft);

// A printed item's label: its PLU, or its package id when it has none.
std::string reprintLabel(const ReprintItem& item);
// One item per label, the first of each in list order (the list is newest first).
std::vector<ReprintItem> reprintChips(const std::vector<ReprintItem>& items);

// The code selected photos go to: the chosen family when there is one, else the typed code
// trimmed of spaces and tabs.
std::string moveTargetCode(std::string_view existingCode, std::string_view newCode);

}  // namespace mevo
