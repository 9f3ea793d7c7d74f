/*
 * Edits the draft's template pairs, each found by its basePlu, and derives the canvas step's kind
 * from what a pair holds. Reads go through pairOf; writes copy the list, change the copy and put
 * it back. updateTemplatePair also rebuilds optionTemplates, the plain path list, from
 * optionDetails after each change. An update on a missing pair does nothing, so some writers call
 * ensureTemplatePair first. Option edits turn a plain path list into stored options before they
 * touch a position.
 */
#include "models/themebuilder/TemplatePairRules.h"

#include "platform/Crypto.h"

namespace mevo::themebuilder {
namespace {

using Pairs = std::vector<ThemeTemplatePair>;
using Options = std::vector<ThemeTemplateOption>;

// Each call draws a new random id, so an option has a lasting id only once it is stored in the
// draft.
ThemeTemplateOption newOption(const std::string& path) {
    ThemeTemplateOption option;
    option.id = randomUuid();
    option.path = path;
    return option;
}

Options optionsFrom(const std::optional<std::vector<std::string>>& paths) {
    Options options;
    for (const auto& path : paths.value_or(std::vector<std::string>{})) options.push_back(newOption(path));
    return options;
}

template <typename T>
bool holdsAny(const std::optional<std::vector<T>>& list) {
    return list && !list->empty();
}

// Blank paths are left out: "a", "", "b" gives "a", "b", and a list of blanks gives an absent
// field. Positions in the two lists can therefore differ. Without optionDetails the plain paths
// stay untouched.
void mirrorOptions(ThemeTemplatePair& pair) {
    if (!pair.optionDetails) return;
    std::vector<std::string> paths;
    for (const auto& option : *pair.optionDetails) {
        if (!option.path.empty()) paths.push_back(option.path);
    }
    pair.optionTemplates = paths.empty() ? std::nullopt : std::optional(std::move(paths));
}

// The pointer leads into the draft's list, which the writers replace, so it must not be used after
// an edit. Null when no pair matches.
const ThemeTemplatePair* pairOf(const Theme& draft, const std::string& plu) {
    const auto index = templatePairIndex(draft, plu);
    return index ? &(*draft.templatePairs)[*index] : nullptr;
}

// Changes the pair without the mirror (only the "toggleable" kind needs that).
void changePair(Theme& draft, const std::string& plu, const std::function<void(ThemeTemplatePair&)>& change) {
    const auto index = templatePairIndex(draft, plu);
    if (!index) return;
    // The copy keeps the order, so the index found in the draft is valid here too.
    Pairs pairs = *draft.templatePairs;
    change(pairs[*index]);
    draft.templatePairs = std::move(pairs);
}

// Runs `change` on the stored option at `position`, after storing the options.
void changeOption(Theme& draft, const std::string& plu, std::size_t position,
                  const std::function<void(ThemeTemplateOption&)>& change) {
    // Options held as plain paths must be stored first, or there would be no entry at `position`
    // to change. A position past the end is ignored.
    materializeDesignOptions(draft, plu);
    updateTemplatePair(draft, plu, [&](ThemeTemplatePair& pair) {
        if (pair.optionDetails && position < pair.optionDetails->size()) change((*pair.optionDetails)[position]);
    });
}

std::optional<std::string> storedText(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional(text);
}

// Off is stored as absent, which pairFlag reads as false.
std::optional<bool> storedFlag(bool on) { return on ? std::optional(true) : std::nullopt; }

}  // namespace

// Gives the first match. Reads and updates use that one, while removeTemplatePairs drops each pair
// with the same key.
std::optional<std::size_t> templatePairIndex(const Theme& draft, const std::string& plu) {
    if (!draft.templatePairs) return std::nullopt;
    for (std::size_t index = 0; index < draft.templatePairs->size(); ++index) {
        if ((*draft.templatePairs)[index].basePlu == plu) return index;
    }
    return std::nullopt;
}

void ensureTemplatePair(Theme& draft, const std::string& plu) {
    if (templatePairIndex(draft, plu)) return;
    Pairs pairs = draft.templatePairs.value_or(Pairs{});
    ThemeTemplatePair pair;
    pair.basePlu = plu;
    pairs.push_back(std::move(pair));
    draft.templatePairs = std::move(pairs);
}

void removeTemplatePairs(Theme& draft, const std::string& plu) {
    if (!draft.templatePairs) return;
    Pairs pairs = *draft.templatePairs;
    std::erase_if(pairs, [&plu](const ThemeTemplatePair& pair) { return pair.basePlu == plu; });
    // Removing the last pair leaves the field absent, not an empty list.
    draft.templatePairs = pairs.empty() ? std::nullopt : std::optional(std::move(pairs));
}

void updateTemplatePair(Theme& draft, const std::string& plu, const std::function<void(ThemeTemplatePair&)>& change) {
    changePair(draft, plu, [&change](ThemeTemplatePair& pair) {
        change(pair);
        mirrorOptions(pair);
    });
}

std::string canvasStepKind(const Theme& draft, const std::string& plu) {
    const auto* pair = pairOf(draft, plu);
    if (!pair) return kCanvasNone;
    // Options outrank the toggle: a pair with showToggle false and one option is still selectable.
    // An empty list does not count, and an absent showToggle means toggleable.
    if (holdsAny(pair->optionDetails) || holdsAny(pair->optionTemplates)) return kCanvasSelectable;
    return pair->showToggle.value_or(true) ? kCanvasToggleable : kCanvasFixed;
}

void setCanvasStepKind(Theme& draft, const std::string& plu, const std::string& kind) {
    if (kind == kCanvasNone) {
        removeTemplatePairs(draft, plu);
    } else if (kind == kCanvasToggleable) {
        ensureTemplatePair(draft, plu);
        // Options have to go, because canvasStepKind looks at them before the toggle. The
        // withLogo, without and logoPlu values are kept.
        changePair(draft, plu, [](ThemeTemplatePair& pair) {
            pair.showToggle.reset();
            pair.optionTemplates.reset();
            pair.optionDetails.reset();
        });
    } else if (kind == kCanvasFixed) {
        ensureTemplatePair(draft, plu);
        updateTemplatePair(draft, plu, [](ThemeTemplatePair& pair) {
            // The stored false is what makes the kind fixed; the options are cleared below because
            // they would outrank it.
            pair.showToggle = false;
            pair.withLogo.clear();
            pair.without.clear();
            pair.fixedWithLogo.reset();
            pair.logoPlu.reset();
            pair.optionTemplates.reset();
            pair.optionDetails.reset();
        });
    } else if (kind == kCanvasSelectable) {
        ensureTemplatePair(draft, plu);
        updateTemplatePair(draft, plu, [](ThemeTemplatePair& pair) {
            pair.showToggle.reset();
            pair.withLogo.clear();
            pair.without.clear();
            pair.logoPlu.reset();
            // Choosing this kind again keeps the options and their ids.
            if (holdsAny(pair.optionDetails)) return;
            // With no paths to take over, one blank option is stored, since an empty list would
            // not read back as selectable.
            pair.optionDetails = holdsAny(pair.optionTemplates) ? optionsFrom(pair.optionTemplates)
                                                                : Options{newOption("")};
        });
    }
}

bool fixedWithLogo(const Theme& draft, const std::string& plu) {
    const auto* pair = pairOf(draft, plu);
    return !pair || pair->fixedWithLogo.value_or(true);
}

void setFixedWithLogo(Theme& draft, const std::string& plu, bool withLogo) {
    updateTemplatePair(draft, plu, [withLogo](ThemeTemplatePair& pair) {
        // True is the value read for an absent field, so only false is stored.
        pair.fixedWithLogo = withLogo ? std::nullopt : std::optional(false);
    });
}

std::string pairText(const Theme& draft, const std::string& plu, PairText field) {
    const auto* pair = pairOf(draft, plu);
    return pair ? pair->*field : std::string();
}

void setPairText(Theme& draft, const std::string& plu, PairText field, const std::string& text) {
    updateTemplatePair(draft, plu, [&](ThemeTemplatePair& pair) { pair.*field = text; });
}

std::string pairOptionalText(const Theme& draft, const std::string& plu, PairOptionalText field) {
    const auto* pair = pairOf(draft, plu);
    return pair ? (pair->*field).value_or("") : std::string();
}

void setPairOptionalText(Theme& draft, const std::string& plu, PairOptionalText field, const std::string& text) {
    updateTemplatePair(draft, plu, [&](ThemeTemplatePair& pair) { pair.*field = storedText(text); });
}

bool pairFlag(const Theme& draft, const std::string& plu, PairFlag field) {
    const auto* pair = pairOf(draft, plu);
    return pair && (pair->*field).value_or(false);
}

void setPairFlag(Theme& draft, const std::string& plu, PairFlag field, bool on) {
    ensureTemplatePair(draft, plu);
    updateTemplatePair(draft, plu, [&](ThemeTemplatePair& pair) { pair.*field = storedFlag(on); });
}

std::vector<ThemeTemplateOption> designOptions(const Theme& draft, const std::string& plu) {
    const auto* pair = pairOf(draft, plu);
    if (!pair) return {};
    if (holdsAny(pair->optionDetails)) return *pair->optionDetails;
    // These options are made for this call and get new ids each time; materializeDesignOptions is
    // what fixes them in the draft.
    return optionsFrom(pair->optionTemplates);
}

void materializeDesignOptions(Theme& draft, const std::string& plu) {
    const auto* pair = pairOf(draft, plu);
    // Existing details are left alone so that their ids do not change. `pair` is not used after
    // the update below, which replaces the list it points into.
    if (!pair || pair->optionDetails) return;
    updateTemplatePair(draft, plu,
                       [](ThemeTemplatePair& stored) { stored.optionDetails = optionsFrom(stored.optionTemplates); });
}

void addDesignOption(Theme& draft, const std::string& plu) {
    ensureTemplatePair(draft, plu);
    materializeDesignOptions(draft, plu);
    updateTemplatePair(draft, plu, [](ThemeTemplatePair& pair) {
        Options options = pair.optionDetails.value_or(Options{});
        // The blank option sits in optionDetails but stays out of optionTemplates until it gets a
        // path.
        options.push_back(newOption(""));
        pair.optionDetails = std::move(options);
    });
}

void removeDesignOption(Theme& draft, const std::string& plu, std::size_t position) {
    materializeDesignOptions(draft, plu);
    updateTemplatePair(draft, plu, [position](ThemeTemplatePair& pair) {
        if (!pair.optionDetails || position >= pair.optionDetails->size()) return;
        pair.optionDetails->erase(pair.optionDetails->begin() + static_cast<std::ptrdiff_t>(position));
        if (!pair.optionDetails->empty()) return;
        pair.optionDetails.reset();
        // Cleared by hand, because mirrorOptions does nothing once optionDetails is absent, and
        // leftover paths would bring the removed option back. The pair itself stays, and
        // showToggle then decides its kind.
        pair.optionTemplates.reset();
    });
}

void setDesignOptionPath(Theme& draft, const std::string& plu, std::size_t position, const std::string& path) {
    changeOption(draft, plu, position, [&path](ThemeTemplateOption& option) { option.path = path; });
}

void setDesignOptionText(Theme& draft, const std::string& plu, std::size_t position, OptionText field,
                         const std::string& text) {
    changeOption(draft, plu, position, [&](ThemeTemplateOption& option) { option.*field = storedText(text); });
}

void setDesignOptionFlag(Theme& draft, const std::string& plu, std::size_t position, OptionFlag field, bool on) {
    changeOption(draft, plu, position, [&](ThemeTemplateOption& option) { option.*field = storedFlag(on); });
}

}  // namespace mevo::themebuilder
