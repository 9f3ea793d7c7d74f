#pragma once

class QEvent;

namespace mevo {

// For a dialog's event(): claims Return and Enter before a shortcut of the window below
// (the settings window saves on Return) takes them, so the dialog's default button gets
// them. True when the event was claimed.
bool claimDefaultKeys(QEvent* event);

}  // namespace mevo
