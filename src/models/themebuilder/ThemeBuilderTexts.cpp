#include "models/themebuilder/ThemeBuilderTexts.h"

namespace mevo::themebuilder {
namespace {

std::string counted(std::size_t count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace

std::string artworkImportSummary(std::size_t imported, std::size_t slots, const std::string& themeName,
                                 std::size_t skipped) {
    std::string text = counted(imported, "image") + " imported into " + counted(slots, "screen slot") +
                       " on \u201C" + themeName + "\u201D.";
    if (skipped == 1) {
        text += " 1 file wasn't screen artwork and was skipped.";
    } else if (skipped > 1) {
        text += " " + std::to_string(skipped) + " files weren't screen artwork and were skipped.";
    }
    return text;
}

std::vector<std::string> packageGraphicPlus(const Theme& theme) {
    std::vector<std::string> plus;
    // A std::map already holds its keys in byte order.
    if (theme.packageGraphics) {
        for (const auto& entry : *theme.packageGraphics) plus.push_back(entry.first);
    }
    return plus;
}

}  // namespace mevo::themebuilder
