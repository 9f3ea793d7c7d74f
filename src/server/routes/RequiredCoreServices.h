#pragma once

#include <memory>

#include "server/routes/RouteHandler.h"

// The catalogue and image services are always created by the composition root; a context
// without one (a test server for other routes) answers 500 instead of failing the process.
namespace mevo::routes {

CatalogService& requireCatalog(const std::shared_ptr<CatalogService>& catalog);
ImageService& requireImages(const std::shared_ptr<ImageService>& images);

}  // namespace mevo::routes
