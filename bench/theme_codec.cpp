// A theme as busy as a large venue's: all 101 keys, 60 packages, 20 template pairs with
// designs, an image for each of the 34 screen elements. Every themed search, job and order
// decodes one; saves and publishes encode one; every order line asks onlinePackagePlu.
#include <benchmark/benchmark.h>

#include <string>

#include "models/ScreenArtworkCatalog.h"
#include "models/Theme.h"
#include "models/ThemeJson.h"
#include "models/WireRecord.h"

namespace {

using nlohmann::json;
using namespace mevo;

// Numbers from 0 to 8999 keep the code at four digits: plu(44) is "PKG-1044", and the captures at
// the end of the file spell such codes out by hand, so the 1000 offset must stay in step with
// them.
std::string plu(int n) { return "PKG-" + std::to_string(1000 + n); }

// The run is half-open: plus(44, 4) gives PKG-1044 to PKG-1047. The list starts as an array, so a
// count of 0 yields [] and not null.
json plus(int from, int count) {
    auto list = json::array();
    for (int i = from; i < from + count; ++i) list.push_back(plu(i));
    return list;
}

// Keys are grouped by value type and then filled one structure at a time. Assigning through
// theme[key] overwrites, so a name listed twice adds nothing to the size; the count in
// busyThemeText() is what catches that.
json busyTheme() {
    json theme;
    for (const char* key : {"primary", "secondary", "accent", "background", "textOnPrimary", "textOnBackground", "bgScreenColor",
                            "cartBarColor", "cartIconColor", "packageHeadingColor"}) {
        theme[key] = "#1B5E20";
    }
    for (const char* key : {"welcomeTitle", "welcomeSubtitle", "splashImagePath", "logoImagePath", "watermarkImagePath",
                            "nudgeImagePath", "suggestedAddonsMode", "addonsMode", "nudgeMode", "checkoutNudgeText",
                            "addonsScreenTitle", "addonsScreenSubtitle", "checkoutNudgeSubtext", "checkoutNudgeBody",
                            "skipButtonText", "searchPromptText", "searchFieldHint", "gridHeadingText", "checkoutHeadingText",
                            "emailCaptureTitle", "emailCaptureBody", "defaultTemplateCategory", "defaultTemplate",
                            "multiPhotoMode", "backgroundUnlockLabel", "splashVideoPath", "carouselTransition", "buttonSize",
                            "navStoreLabel", "cardButtonPosition", "quantityButtonPosition", "cartBarNote", "codeEntryStyle",
                            "contactPromptStyle", "screenImageFit"}) {
        // The key name goes in front of the text, so the values differ from one another and vary
        // in length.
        theme[key] = std::string(key) + " text of a usual length";
    }
    theme["checkoutNudgePlu"] = plu(1);
    theme["skipButtonPlu"] = plu(2);
    for (const char* key : {"showAddonsScreen", "showDeclineOnAddons", "templateSwitchingEnabled", "backgroundsEnabled",
                            "backgroundHideAdjustTools", "backgroundHideTouchUp", "backgroundSubjectZoomOnly",
                            "backgroundRequireCoverCanvas", "navShowStoreIdentity", "showStartOver", "videoEmailFrameLayout",
                            "digitalDownloadAutoFillEmail", "autoEnhanceEnabled"}) {
        theme[key] = true;
    }
    for (const char* key : {"freePrintLimit", "bgMaskExpand", "carouselIdleSeconds", "carouselIntervalSeconds", "carouselFadeMs",
                            "packageDeclineDelay", "orderConfirmationTimeout"}) {
        theme[key] = 30;
    }
    for (const char* key : {"bgMaskThreshold", "bgMaskFeather", "backgroundUnlockPrice", "emailFormY", "emailFormX",
                            "emailFormWidth", "packageHeadingSize", "packageSectionHeadingSize", "editHeadingSize"}) {
        theme[key] = 0.42;
    }
    theme["visiblePlus"] = plus(0, 60);
    // These lists pick their codes from the same run of 60, so they overlap visiblePlus: plus(10,
    // 3) is PKG-1010 to PKG-1012, all of them visible.
    theme["accountSuggestedAddons"] = plus(10, 3);
    theme["addonPlus"] = plus(20, 8);
    theme["alaCartePlus"] = plus(30, 6);
    theme["digitalPackagePlus"] = plus(40, 4);
    theme["noJobPackagePlus"] = plus(44, 4);
    theme["onlinePackagePlus"] = plus(44, 4);
    theme["exclusionGroups"] = json::array({plus(0, 4), plus(4, 4)});
    // nlohmann reads a braced list as an object when every element is a two-element array starting
    // with a string. These elements are plain strings, so this becomes an array.
    theme["hiddenSlots"] = {"nav.menuButton", "edit.resetAllButton"};
    // Empty but present: the three arrays give the decoder nothing to walk, yet their keys still
    // count towards the 101.
    theme["backgroundImages"] = json::array();
    theme["backgroundsPremium"] = json::array();
    theme["splashCarousel"] = json::array();
    // These start as null and turn into objects at the first string subscript in the loop below,
    // so the loop must run at least once for them to be stored as objects.
    json graphics, addons, suggestions, nudges, exclusions, entitlements;
    for (int i = 0; i < 60; ++i) {
        graphics[plu(i)] = "package-graphic-" + std::to_string(i) + "-1765000000000.png";
        addons[plu(i)] = plus(20, 3);
        suggestions[plu(i)] = plus(10, 3);
        nudges[plu(i)] = plu(1);
        // Package i is listed with its successor: for i = 5 the value is PKG-1005 and PKG-1006.
        // The entitlements on the next line cycle through 0, 1 and 2.
        exclusions[plu(i)] = plus(i, 2);
        entitlements[plu(i)] = i % 3;
    }
    theme["packageGraphics"] = graphics;
    theme["packageAddons"] = addons;
    theme["suggestedAddons"] = suggestions;
    theme["packageNudges"] = nudges;
    theme["packageExclusions"] = exclusions;
    theme["packageEntitlements"] = entitlements;
    theme["bundles"] = json::array();
    for (int i = 0; i < 4; ++i) {
        // The loop number is the last character of the id, so the id keeps its length while i is a
        // single digit. The first component names one fixed package, the second a choice among
        // PKG-1001 to PKG-1003.
        theme["bundles"].push_back({{"id", "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4" + std::to_string(i)},
                                    {"plu", plu(50 + i)},
                                    {"name", "Bundle " + std::to_string(i)},
                                    {"components", json::array({{{"id", "C1"}, {"packagePlu", plu(0)}},
                                                                {{"id", "C2"}, {"choices", plus(1, 3)}, {"title", "Pick your size"}}})}});
    }
    theme["templatePairs"] = json::array();
    for (int i = 0; i < 20; ++i) {
        // Each pair carries its own base, logo and print codes plus two designs with print codes
        // of their own. For i = 19 the second design prints as PKG-1019-B, the code the variant
        // capture looks up on the last pair.
        theme["templatePairs"].push_back(
            {{"withLogo", "Templates/Logo/" + std::to_string(i) + ".psd"},
             {"without", "Templates/Plain/" + std::to_string(i) + ".psd"},
             {"basePlu", plu(i)},
             {"logoPlu", plu(i) + "-L"},
             {"printPlu", plu(i) + "-P"},
             {"optionDetails", json::array({{{"id", "O1"}, {"path", "Templates/Designs/a.psd"}, {"printPlu", plu(i) + "-A"}},
                                            {{"id", "O2"}, {"path", "Templates/Designs/b.psd"}, {"printPlu", plu(i) + "-B"}}})}});
    }
    theme["backgroundTiers"] = json::array({{{"name", "Gold"}, {"price", 5.0}}, {{"name", "Silver"}, {"price", 2.5}}});
    // A list holding one string pair becomes an object, here {"bg1.png": "Gold"}, so the image
    // name is the key and the tier name the value.
    theme["backgroundTierAssignments"] = {{"bg1.png", "Gold"}};
    json images, styles;
    // The slots come from the catalogue, so the images and styles grow with it and no slot name is
    // repeated here. The label doubles as the button text.
    for (const auto& [slot, label] : ScreenArtworkCatalog::slotLabels()) {
        images[slot] = {{"file", slot + "-1765000000000.png"}, {"es", slot + "-es-1765000000000.png"}};
        styles[slot] = {{"text", label}, {"textSize", 18.0}, {"textColor", "#FFFFFF"}};
    }
    theme["screenImages"] = images;
    theme["slotStyles"] = styles;
    theme["textColors"] = {{"home.welcome", "#FFFFFF"}, {"nav.title", "#000000"}};
    return theme;
}

// The text is built on the first call and kept for the process. The benchmarks call this before
// their timed loops, so neither building nor encoding the theme is measured there.
const std::string& busyThemeText() {
    static const std::string text = [] {
        const auto json = busyTheme();
        // The loops of plain values give 10 + 35 + 13 + 7 + 9 keys, the two single codes 2 and the
        // structured values 25, which makes 101. A new theme key needs a value above and a new
        // number here.
        if (json.size() != 101) throw std::logic_error("the bench theme must hold all 101 keys");
        return themeJsonText(json);
    }();
    return text;
}

// Measures parsing and decoding together, from raw text to a Theme. Compare it with decodeParsed,
// which leaves the parsing out, to see how the time splits.
void decodeFromText(benchmark::State& state) {
    const auto& text = busyThemeText();
    for (auto _ : state) {
        auto theme = Theme::fromJson(wire::parseBody(text));
        benchmark::DoNotOptimize(theme);
    }
    // Bytes are the text size times the iterations, which lets the library report throughput
    // beside the time.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The JSON is parsed once before the loop and the same value is decoded on each pass, so the time
// is that of Theme::fromJson alone.
void decodeParsed(benchmark::State& state) {
    const auto json = wire::parseBody(busyThemeText());
    for (auto _ : state) {
        auto theme = Theme::fromJson(json);
        benchmark::DoNotOptimize(theme);
    }
}

// Covers both halves of a save: building the JSON from the Theme and turning it into text. The
// Theme comes from a decode, so it holds what the decoder took from the busy text.
void encodeToText(benchmark::State& state) {
    const auto theme = Theme::fromJson(wire::parseBody(busyThemeText()));
    for (auto _ : state) {
        auto text = themeJsonText(theme.toJson());
        benchmark::DoNotOptimize(text);
    }
}

// The two sides are equal copies, so no early difference can end the comparison: this is its
// longest case for this theme.
void equality(benchmark::State& state) {
    const auto left = Theme::fromJson(wire::parseBody(busyThemeText()));
    const auto right = left;
    for (auto _ : state) benchmark::DoNotOptimize(left == right);
}

// Direct hit, a variant of an online base (walks every pair), and a printed package.
void onlinePackagePlu(benchmark::State& state, std::string resolved, std::string requested) {
    auto theme = Theme::fromJson(wire::parseBody(busyThemeText()));
    // The field is optional, so reset() leaves the theme with no visible list at all, which is
    // different from an empty one.
    theme.visiblePlus.reset();
    // Gives the last of the 20 pairs an online base, since PKG-1044 is the first of
    // onlinePackagePlus. PKG-1019-B stays among that pair's designs, so a search from the front
    // passes 19 other pairs before it finds the match.
    theme.templatePairs->back().basePlu = plu(44);
    for (auto _ : state) {
        auto online = theme.onlinePackagePlu(resolved, requested);
        benchmark::DoNotOptimize(online);
    }
}

}  // namespace

BENCHMARK(decodeFromText);
BENCHMARK(decodeParsed);
BENCHMARK(encodeToText);
BENCHMARK(equality);
// "pkg 1044" is PKG-1044 in another spelling, and that code is itself in onlinePackagePlus, so
// this covers the lookup that needs no template pair.
BENCHMARK_CAPTURE(onlinePackagePlu, direct, "pkg 1044", "");
BENCHMARK_CAPTURE(onlinePackagePlu, variant, "PKG-1019-B", "pkg1019b");
// PKG-1003 lies outside the online run of PKG-1044 to PKG-1047, and the pair that has it as base
// is left unchanged, so this is the case with no online match.
BENCHMARK_CAPTURE(onlinePackagePlu, notOnline, "PKG-1003", "PKG-1003");

BENCHMARK_MAIN();
