/*
 * Picks items out of a preview's scene list by kind, block or text, and supplies the screen and
 * theme that a preview test starts from. The item searches run in list order and hand back
 * pointers into the caller's vector, which must outlive them unchanged; texts() copies instead. A
 * search without a match gives an empty vector or null, except in builderScreen, which throws.
 */
#pragma once

#include <QString>
#include <optional>
#include <string_view>
#include <vector>

#include "models/ScreenArtworkCatalog.h"
#include "models/Theme.h"
#include "ui/themebuilder/advanced/preview/PreviewScene.h"

// Reading a preview's item list in tests.
namespace mevo::testing {

inline const ScreenArtworkCatalog::BuilderScreen& builderScreen(std::string_view key) {
    for (const auto& screen : ScreenArtworkCatalog::builderScreens())
        if (screen.key == key) return screen;
    throw std::runtime_error("no builder screen " + std::string(key));
}

// Every colour set and valid, each distinct from the fallbacks.
inline Theme samplePreviewTheme() {
    Theme theme;
    theme.primary = "#204080";
    theme.secondary = "#802040";
    theme.accent = "#FFAA00";
    theme.background = "#101010";
    theme.textOnPrimary = "#F0F0F0";
    theme.textOnBackground = "#E0E0E0";
    return theme;
}

// Without `slotKey` the filter is by kind alone. An empty string is still a filter: it keeps the
// items whose key is empty.
inline std::vector<const SceneItem*> itemsOf(const std::vector<SceneItem>& items, SceneItemKind kind,
                                             std::optional<QString> slotKey = std::nullopt) {
    std::vector<const SceneItem*> found;
    for (const auto& item : items)
        if (item.kind == kind && (!slotKey || item.slotKey == *slotKey)) found.push_back(&item);
    return found;
}

// The items a block of the screen mock drew, of a kind when given.
inline std::vector<const SceneItem*> partItems(const std::vector<SceneItem>& items, const QString& part,
                                               std::optional<SceneItemKind> kind = std::nullopt) {
    std::vector<const SceneItem*> found;
    for (const auto& item : items)
        if (item.part == part && (!kind || item.kind == *kind)) found.push_back(&item);
    return found;
}

// The first match wins, so a text drawn twice gives the earlier item.
inline const SceneItem* textItem(const std::vector<SceneItem>& items, const QString& text) {
    for (const auto& item : items)
        if (item.kind == SceneItemKind::text && item.text == text) return &item;
    return nullptr;
}

inline std::vector<QString> texts(const std::vector<SceneItem>& items) {
    std::vector<QString> found;
    for (const auto& item : items)
        if (item.kind == SceneItemKind::text) found.push_back(item.text);
    return found;
}

}  // namespace mevo::testing
