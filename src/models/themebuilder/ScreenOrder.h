#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/ScreenArtworkCatalog.h"

// The order of the advanced builder's screen tabs: the catalogue's, or the staff's own.
namespace mevo::themebuilder {

// "common" stands first and "orderConfirmation" last, whatever is dropped where.
bool isAnchoredScreen(std::string_view screenKey);

std::vector<std::string> catalogueScreenOrder();

// The stored order when it holds exactly the catalogue's screen keys, each once; otherwise
// (none stored, a key missing, unknown or repeated) the catalogue order.
std::vector<std::string> screenOrderFrom(const std::optional<std::vector<std::string>>& stored);

// `order` with `dragged` moved to stand just before `target`, then the anchored screens put
// back at the ends. None when either key is not in `order`.
std::optional<std::vector<std::string>> reorderedScreens(const std::vector<std::string>& order,
                                                         const std::string& dragged, const std::string& target);

// The catalogue screens in `order`; keys the catalogue does not hold give none.
std::vector<ScreenArtworkCatalog::BuilderScreen> tabScreens(const std::vector<std::string>& order);

}  // namespace mevo::themebuilder
