/*
 * Builds and checks the order of the screen tabs. The catalogue's order is the base: a stored
 * order replaces it after passing screenOrderFrom, and a drop passes through reorderedScreens,
 * which works on a copy and returns the new list. tabScreens then turns the keys back into
 * catalogue screens. The functions keep no state, so storing a new order is the caller's job.
 */
#include "models/themebuilder/ScreenOrder.h"

#include <algorithm>

namespace mevo::themebuilder {
namespace {

constexpr std::string_view kFirstScreen = "common";
constexpr std::string_view kLastScreen = "orderConfirmation";

}  // namespace

bool isAnchoredScreen(std::string_view screenKey) { return screenKey == kFirstScreen || screenKey == kLastScreen; }

std::vector<std::string> catalogueScreenOrder() {
    std::vector<std::string> keys;
    for (const auto& screen : ScreenArtworkCatalog::builderScreens()) keys.push_back(screen.key);
    return keys;
}

std::vector<std::string> screenOrderFrom(const std::optional<std::vector<std::string>>& stored) {
    auto catalogue = catalogueScreenOrder();
    if (!stored) return catalogue;
    // A permutation, so a repeated key cannot show one screen twice.
    if (!std::is_permutation(stored->begin(), stored->end(), catalogue.begin(), catalogue.end())) return catalogue;
    return *stored;
}

std::optional<std::vector<std::string>> reorderedScreens(const std::vector<std::string>& order,
                                                         const std::string& dragged, const std::string& target) {
    auto moved = order;
    const auto from = std::find(moved.begin(), moved.end(), dragged);
    if (from == moved.end() || std::find(moved.begin(), moved.end(), target) == moved.end()) return std::nullopt;
    // Erasing shifts the later keys, so the target is searched for again before the insert.
    moved.erase(from);
    moved.insert(std::find(moved.begin(), moved.end(), target), dragged);
    // A rotation moves one key and keeps the others in sequence. With common, a, b, dropping b on
    // common gives b, common, a, and this step makes it common, b, a.
    if (const auto first = std::find(moved.begin(), moved.end(), kFirstScreen); first != moved.end()) {
        std::rotate(moved.begin(), first, first + 1);
    }
    if (const auto last = std::find(moved.begin(), moved.end(), kLastScreen); last != moved.end()) {
        std::rotate(last, last + 1, moved.end());
    }
    return moved;
}

std::vector<ScreenArtworkCatalog::BuilderScreen> tabScreens(const std::vector<std::string>& order) {
    std::vector<ScreenArtworkCatalog::BuilderScreen> screens;
    const auto& catalogue = ScreenArtworkCatalog::builderScreens();
    for (const auto& key : order) {
        const auto found = std::find_if(catalogue.begin(), catalogue.end(),
                                        [&](const auto& screen) { return screen.key == key; });
        if (found != catalogue.end()) screens.push_back(*found);
    }
    return screens;
}

}  // namespace mevo::themebuilder
