#pragma once

namespace mevo {

// Lets screen readers see the preview as "<title> preview" with one button per drawn
// element, named by the element's label, whose press selects the element as a click does.
// Installed once per program; any thread that builds previews may call it.
void installPreviewAccessibility();

}  // namespace mevo
