#pragma once

namespace mevo {

// Screen readers see a tile widget as a list with one item per photo, named by
// PhotoTiles::tileName(). Installs the factory once; every PhotoTiles calls it.
void installPhotoTilesAccessibility();

}  // namespace mevo
