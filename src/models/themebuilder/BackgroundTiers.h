#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "models/Theme.h"
#include "models/ThemeColors.h"

// The background offer's edits of a theme draft: price tiers addressed by position, the
// tier each background file belongs to, the older single-price premium mark, the edit-step
// flags and the stage colour. Emptied lists and maps become absent; flags are true or absent.
namespace mevo::themebuilder {

// The name and price at a position; "" and 0 outside the list.
std::string tierName(const Theme& theme, std::size_t position);
double tierPrice(const Theme& theme, std::size_t position);

// Names the tier at `position`. The backgrounds filed under `assignedUnder` (the name its
// row last carried that was not empty) follow the new name unless it is empty or another
// tier still carries `assignedUnder`. Returns the name the row's backgrounds now sit under.
std::string renameTier(Theme& theme, std::size_t position, const std::string& newName,
                       const std::string& assignedUnder);
// A price that is not a finite number of 0 or more is ignored: a negative fee would lower
// the order's total.
void setTierPrice(Theme& theme, std::size_t position, double price);
// An unnamed tier at 5.
void addTier(Theme& theme);
// Removes the tier; its backgrounds (those under `assignedUnder`, the tier's name by
// default) become free unless another tier still carries that name.
void deleteTier(Theme& theme, std::size_t position, const std::optional<std::string>& assignedUnder = std::nullopt);

// "" for a free background.
std::string assignedTier(const Theme& theme, const std::string& fileName);
// "" frees the background. Either way its older premium mark goes.
void assignTier(Theme& theme, const std::string& fileName, const std::string& tier);
// Assigned to any tier, even one no longer in the list, or still carrying the older mark.
bool isPremiumBackground(const Theme& theme, const std::string& fileName);
// The named tiers, cheapest first, equal prices in list order.
std::vector<ThemeBackgroundTier> namedTiersByPrice(const Theme& theme);
bool hasLegacyPremiumMarks(const Theme& theme);

// true or absent, never false.
inline std::optional<bool> switchedFlag(bool on) { return on ? std::optional<bool>(true) : std::nullopt; }

// The colour behind the customer's cut-out: switched on as black, off as absent.
bool stageColorEnabled(const Theme& theme);
void setStageColorEnabled(Theme& theme, bool enabled);
// Black when absent or unreadable.
RgbColor stageColor(const Theme& theme);
void setStageColor(Theme& theme, const RgbColor& color);

}  // namespace mevo::themebuilder
