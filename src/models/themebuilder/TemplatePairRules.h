#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "models/Theme.h"

// A package's Edit Photo canvas as the draft's `templatePairs` hold it. The pair of a PLU is
// the first pair whose `basePlu` is that exact text; later pairs of the PLU are only ever
// removed. Every write assigns the whole list back, and an emptied list becomes absent.
namespace mevo::themebuilder {

inline constexpr const char* kCanvasNone = "none";
inline constexpr const char* kCanvasToggleable = "toggleable";
inline constexpr const char* kCanvasFixed = "fixed";
inline constexpr const char* kCanvasSelectable = "selectable";

using PairText = std::string ThemeTemplatePair::*;
using PairOptionalText = std::optional<std::string> ThemeTemplatePair::*;
using PairFlag = std::optional<bool> ThemeTemplatePair::*;
using OptionText = std::optional<std::string> ThemeTemplateOption::*;
using OptionFlag = std::optional<bool> ThemeTemplateOption::*;

std::optional<std::size_t> templatePairIndex(const Theme& draft, const std::string& plu);
void ensureTemplatePair(Theme& draft, const std::string& plu);
void removeTemplatePairs(Theme& draft, const std::string& plu);
// Changes the pair (none: nothing), then keeps `optionTemplates` mirroring a present option list.
void updateTemplatePair(Theme& draft, const std::string& plu, const std::function<void(ThemeTemplatePair&)>& change);

// "none", "toggleable", "fixed" or "selectable", derived from the pair.
std::string canvasStepKind(const Theme& draft, const std::string& plu);
// Any other kind text changes nothing.
void setCanvasStepKind(Theme& draft, const std::string& plu, const std::string& kind);

bool fixedWithLogo(const Theme& draft, const std::string& plu);
void setFixedWithLogo(Theme& draft, const std::string& plu, bool withLogo);

// `withLogo` / `without`: stored as given; no pair, no change.
std::string pairText(const Theme& draft, const std::string& plu, PairText field);
void setPairText(Theme& draft, const std::string& plu, PairText field, const std::string& text);
// Print templates and packages: empty text stores absent; no pair, no change.
std::string pairOptionalText(const Theme& draft, const std::string& plu, PairOptionalText field);
void setPairOptionalText(Theme& draft, const std::string& plu, PairOptionalText field, const std::string& text);
// On only when true; setting creates the pair, on stores true, off absent.
bool pairFlag(const Theme& draft, const std::string& plu, PairFlag field);
void setPairFlag(Theme& draft, const std::string& plu, PairFlag field, bool on);

// The stored options, else options built for display from the flat list (fresh ids each time).
std::vector<ThemeTemplateOption> designOptions(const Theme& draft, const std::string& plu);
// Stores the options built from the flat list when the pair has none stored yet.
void materializeDesignOptions(Theme& draft, const std::string& plu);
void addDesignOption(Theme& draft, const std::string& plu);
// Stores the options first, so a pair holding only the flat list loses the option too; the
// last option gone leaves neither list, so the design cannot come back from the mirror.
void removeDesignOption(Theme& draft, const std::string& plu, std::size_t position);
// Each stores the options first; a position outside the list changes nothing.
void setDesignOptionPath(Theme& draft, const std::string& plu, std::size_t position, const std::string& path);
void setDesignOptionText(Theme& draft, const std::string& plu, std::size_t position, OptionText field,
                         const std::string& text);
void setDesignOptionFlag(Theme& draft, const std::string& plu, std::size_t position, OptionFlag field, bool on);

}  // namespace mevo::themebuilder
