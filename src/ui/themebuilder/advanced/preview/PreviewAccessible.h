#pragma once

namespace mevo {

// Lets screen readers see the preview as "<title> preview" with one button per drawn
// element, named by the element's label. Installed once per program; any thread that
// builds previews may call it.
void installPreviewAccessibility();

}  // namespace mevo
