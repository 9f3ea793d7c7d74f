/*
 * Builds the sentences shown after artwork imports and lists the packages that have graphics. Both
 * import summaries end with the same sentence on skipped files, which brings its own leading space
 * or is empty, so they append it without a check.
 */
#include "models/themebuilder/ThemeBuilderTexts.h"

namespace mevo::themebuilder {
namespace {

// Only a count of exactly 1 stays singular, so 0 gives "0 images". The plural is a bare "s", so
// pass nouns that form it that way.
std::string counted(std::size_t count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// Nothing when no file was skipped, else the sentence that says how many, with a leading space.
std::string skippedSentence(std::size_t skipped) {
    if (skipped == 1) return " 1 file wasn't screen artwork and was skipped.";
    if (skipped > 1) return " " + std::to_string(skipped) + " files weren't screen artwork and were skipped.";
    return {};
}

}  // namespace

std::string artworkImportSummary(std::size_t imported, std::size_t slots, const std::string& themeName,
                                 std::size_t skipped) {
    std::string text = counted(imported, "image") + " imported into " + counted(slots, "screen slot") +
                       " on \u201C" + themeName + "\u201D.";
    return text + skippedSentence(skipped);
}

std::string libraryImportSummary(std::size_t added, const std::string& setName, std::size_t skipped) {
    return counted(added, "image") + " added to the library under \u201C" + setName + "\u201D." +
           skippedSentence(skipped);
}

std::string themeArtworkLibrarySummary(std::size_t added, const std::string& themeName) {
    return counted(added, "image") + " from \u201C" + themeName + "\u201D added to the library.";
}

std::string noThemeArtworkText(const std::string& themeName) {
    return "\u201C" + themeName + "\u201D has no screen artwork to add.";
}

// An absent map gives an empty list. The keys are copied, so the list stays valid after the theme
// is gone.
std::vector<std::string> packageGraphicPlus(const Theme& theme) {
    std::vector<std::string> plus;
    // A std::map already holds its keys in byte order.
    if (theme.packageGraphics) {
        for (const auto& entry : *theme.packageGraphics) plus.push_back(entry.first);
    }
    return plus;
}

}  // namespace mevo::themebuilder
