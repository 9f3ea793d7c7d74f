#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/ScreenArtworkCatalog.h"
#include "models/Theme.h"

// The advanced builder's element list: a screen's settings items and artwork rows, their
// marks and icons, and which row is selected.
namespace mevo::themebuilder {

struct SettingsListItem {
    std::string key;
    std::string title;
    std::string icon;  // a symbol name
    bool isCustomized = false;
    bool operator==(const SettingsListItem&) const = default;
};

// The screen-wide settings that matter on `screen`, in list order, marked by what `draft`
// holds of their own.
std::vector<SettingsListItem> settingsItems(const ScreenArtworkCatalog::BuilderScreen& screen, const Theme& draft);

enum class RowMark { none, customized, hidden };

// Hidden wins over customised: a hidden element shows no artwork on the kiosks.
RowMark artworkRowMark(const std::string& slotKey, const Theme& draft);

// The symbol drawn beside an element's label.
std::string elementIcon(std::string_view slotKey);

// Row ids: the slot key itself, or "section:" and the settings item's key.
std::string sectionRowId(std::string_view sectionKey);
// The settings item key of a row id, or none for an artwork row.
std::optional<std::string> sectionOfRowId(std::string_view rowId);

}  // namespace mevo::themebuilder
