/*
 * Edits the draft's display order and its bundles by changing a copy and storing it back. The
 * bundle edits, except adding one, go through a shared helper that checks the bundle position and
 * turns an emptied list into an absent one; edits inside a component add a second helper that
 * checks the component position. The display order edits do the same steps on their own list.
 * Positions are plain indexes, so a caller must take them from the current draft: an earlier
 * removal or move shifts them.
 */
#include "models/themebuilder/PackageLineupEdits.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "platform/Crypto.h"

namespace mevo::themebuilder {
namespace {

using Bundles = std::vector<ThemePackageBundle>;

// Runs `edit` on a copy of the bundles (absent read as empty) and writes it back, absent
// when emptied. Nothing is written for a bundle position that no longer exists.
void editBundles(Theme& draft, std::size_t bundle, const std::function<void(Bundles&)>& edit) {
    Bundles bundles = draft.bundles.value_or(Bundles{});
    // This check comes before the edit, so the callbacks may index `bundles[bundle]` without
    // testing it again. An absent list has size 0 and therefore stops here for every position.
    if (bundle >= bundles.size()) return;
    edit(bundles);
    if (bundles.empty()) draft.bundles.reset();
    else draft.bundles = std::move(bundles);
}

void editComponent(Theme& draft, std::size_t bundle, std::size_t component,
                   const std::function<void(ThemeBundleComponent&)>& edit) {
    editBundles(draft, bundle, [&](Bundles& bundles) {
        auto& components = bundles[bundle].components;
        // The component is checked here because editBundles knows only the bundle. When it is out
        // of range, the bundles are written back as they were.
        if (component < components.size()) edit(components[component]);
    });
}

std::optional<std::string> unlessEmpty(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace

void appendVisiblePlu(Theme& draft, const std::string& plu) {
    Theme::Strings entries = draft.visiblePlus.value_or(Theme::Strings{});
    // Leaves the draft untouched for a PLU already listed, which also keeps its place in the
    // order.
    if (std::find(entries.begin(), entries.end(), plu) != entries.end()) return;
    entries.push_back(plu);
    draft.visiblePlus = std::move(entries);
}

void moveVisiblePlu(Theme& draft, std::size_t source, std::size_t target) {
    if (!draft.visiblePlus) return;
    Theme::Strings entries = *draft.visiblePlus;
    if (source >= entries.size() || target >= entries.size() || source == target) return;
    // Taken out before the erase, which destroys the element.
    std::string moved = std::move(entries[source]);
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(source));
    // The target counts in the list after the erase, so no correction is needed in either
    // direction. From A B C D, moving 0 to 2 leaves B C D and gives B C A D; moving 3 to 1 leaves
    // A B C and gives A D B C. A target at the last index equals the end of the shortened list,
    // which insert accepts.
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(target), std::move(moved));
    draft.visiblePlus = std::move(entries);
}

void removeVisiblePlu(Theme& draft, const std::string& plu) {
    if (!draft.visiblePlus) return;
    Theme::Strings entries = *draft.visiblePlus;
    std::erase(entries, plu);
    // Absent means no display order, so after the last removal orderedPackageChoices returns all
    // choices again.
    if (entries.empty()) draft.visiblePlus.reset();
    else draft.visiblePlus = std::move(entries);
}

void clearVisiblePlus(Theme& draft) { draft.visiblePlus.reset(); }

bool addBundle(Theme& draft, const std::string& name, const std::string& plu) {
    if (name.empty() || plu.empty()) return false;
    Bundles bundles = draft.bundles.value_or(Bundles{});
    // The values follow the member order, PLU before name, which is the reverse of the parameters.
    // Both are strings, so a swap would still compile.
    bundles.push_back(ThemePackageBundle{randomUuid(), plu, name, {}});
    draft.bundles = std::move(bundles);
    return true;
}

void removeBundle(Theme& draft, std::size_t bundle) {
    editBundles(draft, bundle, [bundle](Bundles& bundles) {
        bundles.erase(bundles.begin() + static_cast<std::ptrdiff_t>(bundle));
    });
}

void addFixedComponent(Theme& draft, std::size_t bundle) {
    editBundles(draft, bundle, [bundle](Bundles& bundles) {
        // Absent choices make this a fixed package. It starts with an empty PLU until
        // setComponentPackagePlu replaces it.
        bundles[bundle].components.push_back(ThemeBundleComponent{randomUuid(), std::string{}, std::nullopt, std::nullopt});
    });
}

void addChoiceSlot(Theme& draft, std::size_t bundle) {
    editBundles(draft, bundle, [bundle](Bundles& bundles) {
        // The choices are present though empty, which is what isChoiceSlot tests; passing nullopt
        // here would create a fixed package.
        bundles[bundle].components.push_back(
            ThemeBundleComponent{randomUuid(), std::nullopt, std::vector<std::string>{}, std::string(kNewSlotTitle)});
    });
}

void removeComponent(Theme& draft, std::size_t bundle, std::size_t component) {
    editBundles(draft, bundle, [bundle, component](Bundles& bundles) {
        auto& components = bundles[bundle].components;
        // Removing the last component leaves the bundle in place with an empty component list.
        if (component < components.size()) components.erase(components.begin() + static_cast<std::ptrdiff_t>(component));
    });
}

void setComponentPackagePlu(Theme& draft, std::size_t bundle, std::size_t component, const std::string& plu) {
    editComponent(draft, bundle, component, [&](ThemeBundleComponent& part) { part.packagePlu = unlessEmpty(plu); });
}

void addSlotChoice(Theme& draft, std::size_t bundle, std::size_t component, const std::string& plu) {
    editComponent(draft, bundle, component, [&](ThemeBundleComponent& part) {
        std::vector<std::string> choices = part.choices.value_or(std::vector<std::string>{});
        if (std::find(choices.begin(), choices.end(), plu) == choices.end()) choices.push_back(plu);
        // Stores a list even where there was none, so adding a choice to a fixed package turns it
        // into a choice slot.
        part.choices = std::move(choices);
    });
}

void removeSlotChoice(Theme& draft, std::size_t bundle, std::size_t component, const std::string& plu) {
    editComponent(draft, bundle, component, [&](ThemeBundleComponent& part) {
        // The emptied list is kept and not reset, since an absent one would turn the slot into a
        // fixed package.
        if (part.choices) std::erase(*part.choices, plu);
    });
}

void setSlotTitle(Theme& draft, std::size_t bundle, std::size_t component, const std::string& title) {
    editComponent(draft, bundle, component, [&](ThemeBundleComponent& part) { part.title = unlessEmpty(title); });
}

bool isChoiceSlot(const ThemeBundleComponent& component) { return component.choices.has_value(); }

}  // namespace mevo::themebuilder
