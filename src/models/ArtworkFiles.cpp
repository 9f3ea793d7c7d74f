// How designers' artwork files name screen elements, and the guide that tells staff.
#include <algorithm>
#include <array>
#include <utility>

#include "models/ScreenArtworkCatalog.h"
#include "platform/Unicode.h"

namespace mevo {
namespace {

// File managers name a second copy "Name (2).png"; such a copy is never the artwork meant.
bool isFileManagerCopy(std::string_view base) {
    // Works on code points, not bytes, so that a character outside ASCII counts as one position
    // and can be tested as a digit.
    const auto points = unicode::toCodePoints(base);
    // Four is the length of the shortest ending that can match, a space, an opening parenthesis,
    // one digit and a closing parenthesis.
    if (points.size() < 4 || points.back() != U')') return false;
    std::size_t at = points.size() - 1;
    std::size_t digits = 0;
    // Walks back from the closing parenthesis over the digits, leaving `at` on the first of them.
    // For "Name (2)" it starts at 7 and stops at 6, with one digit counted.
    while (at > 0 && unicode::numericType(points[at - 1]) == unicode::NumericType::decimal) {
        --at;
        ++digits;
    }
    // The two characters before the digits must be a space and "(". "Name(2)" fails for want of
    // the space and "Name ()" for want of a digit. The test at >= 2 comes first because it keeps
    // both index subtractions within the text.
    return digits > 0 && at >= 2 && points[at - 1] == U'(' && points[at - 2] == U' ';
}

// Spelled in lower case because they are compared with the lowered name.
constexpr std::array<std::pair<std::string_view, ArtworkFileLanguage>, 3> kLanguageSuffixes = {{
    {"_english", ArtworkFileLanguage::english},
    {"_spanish", ArtworkFileLanguage::spanish},
    {"_french", ArtworkFileLanguage::french},
}};

}  // namespace

// Finds the slot and language a filename stands for, ignoring case, or nothing when the extension,
// the copy check or the name lookup turns it down.
// "Kiosk_SelectPackageScreen_NextButton_SPANISH.png" is looked up as
// "kiosk_selectpackagescreen_nextbutton" with Spanish as its language.
std::optional<ScreenArtworkCatalog::SlotMatch> ScreenArtworkCatalog::slotForFilename(std::string_view filename) {
    const auto dot = filename.rfind('.');
    // Taken after the last dot and without it, so "Photo.PNG" gives "png". A name with no dot
    // gives an empty extension.
    const auto extension = dot == std::string_view::npos ? std::string() : unicode::toLower(filename.substr(dot + 1));
    const auto& extensions = imageExtensions();
    if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end()) return std::nullopt;
    const auto base = filename.substr(0, dot);
    // Tested before the language suffix is removed, so "Name_SPANISH (2).png" is refused as well.
    if (isFileManagerCopy(base)) return std::nullopt;
    auto name = unicode::toLower(base);
    auto language = ArtworkFileLanguage::none;
    // At most one suffix is removed. A name without one keeps the language none, which stays
    // distinct from an explicit "_english".
    for (const auto& [suffix, suffixLanguage] : kLanguageSuffixes) {
        if (name.ends_with(suffix)) {
            name.resize(name.size() - suffix.size());
            language = suffixLanguage;
            break;
        }
    }
    const auto& names = filenameToSlot();
    // The suffix is gone and the text lowered by now, so the table's keys have to be lower case,
    // without extension or language.
    const auto found = names.find(name);
    if (found == names.end()) return std::nullopt;
    return SlotMatch{found->second, language};
}

// Works in two passes: the first files each name under its language and slot, the second joins the
// languages of a slot into one ThemeScreenImage. Names that fit no slot are returned in unmatched,
// in sorted order.
ScreenArtworkCatalog::ArtworkMatch ScreenArtworkCatalog::matchArtworkFiles(const std::vector<std::string>& filenames) {
    auto sorted = filenames;
    // Sorting makes the result independent of the order the caller lists the files in. When two
    // names reach the same slot and language, the later one overwrites the earlier, so "X.png"
    // wins over "X.jpg".
    std::sort(sorted.begin(), sorted.end());
    ArtworkMatch result;
    // By language: none, English, Spanish, French.
    std::array<std::map<std::string, std::string>, 4> byLanguage;
    for (const auto& filename : sorted) {
        // Hidden files are passed over without being reported as unmatched.
        if (filename.starts_with('.')) continue;
        const auto match = slotForFilename(filename);
        if (!match) {
            result.unmatched.push_back(filename);
            continue;
        }
        // The language's numeric value is the index, so a new language needs another map in the
        // array as well as a place in the fallback list below.
        byLanguage[static_cast<std::size_t>(match->language)][match->slot] = filename;
    }
    const auto nameFor = [&](ArtworkFileLanguage language, const std::string& slot) -> std::optional<std::string> {
        const auto& names = byLanguage[static_cast<std::size_t>(language)];
        const auto found = names.find(slot);
        return found == names.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    // Goes through all four maps, not just the first, so that a slot with only a translated file
    // still gets an image.
    for (const auto& names : byLanguage) {
        for (const auto& [slot, unused] : names) {
            // A slot found in several maps was completed on its first visit, which already looked
            // at every language.
            if (result.images.contains(slot)) continue;
            std::optional<std::string> file;
            // The main image is the first file found in this order. The slot came from one of
            // these maps, so the search always finds one and `file` can be dereferenced below.
            for (const auto language : {ArtworkFileLanguage::none, ArtworkFileLanguage::english, ArtworkFileLanguage::spanish,
                                        ArtworkFileLanguage::french}) {
                if ((file = nameFor(language, slot))) break;
            }
            auto es = nameFor(ArtworkFileLanguage::spanish, slot);
            auto fr = nameFor(ArtworkFileLanguage::french, slot);
            // A translated file that already serves as the main image is not repeated as its own
            // variant. With only Spanish and French files, the Spanish one becomes the main image,
            // es is cleared and fr stays.
            if (es == file) es.reset();
            if (fr == file) fr.reset();
            result.images.emplace(slot, ThemeScreenImage{*file, std::move(es), std::move(fr)});
        }
    }
    return result;
}

// Returns the staff guide: fixed instructions followed by a list of filenames generated from the
// catalogue.
const std::string& ScreenArtworkCatalog::artworkGuideText() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls do no work.
    static const std::string text = [] {
        std::string out =
            "KIOSK ARTWORK GUIDE\n" + std::string(60, '=') +
            "\n"
            "\n"
            "This file is maintained by Zema Kiosk Mevo. Don't edit it \u2014\n"
            "it is rewritten automatically and your changes will be lost.\n"
            "\n"
            "HOW TO ADD A NEW LOOK (for example, a seasonal design)\n"
            "\n"
            "1. Make a folder named for the look \u2014 for example Frostfall-2026.\n"
            "2. Put your images in it, using the exact filenames listed\n"
            "   below (PNG or JPG).\n"
            "3. Drop the folder right HERE, next to this file.\n"
            "\n"
            "Mevo picks the folder up automatically (within about a\n"
            "minute) and files it under Themes \u2014 your images are moved,\n"
            "never copied or renamed. Then open Mevo's Themes tab and\n"
            "press ACTIVATE to put the look on every kiosk, or give it\n"
            "dates on the schedule and it switches on by itself.\n"
            "\n"
            "WHICH IMAGES DO I NEED?\n"
            "\n"
            "Every image is optional. Anything you leave out simply keeps\n"
            "the kiosk's standard look for that element, so a folder with\n"
            "only one or two images is fine. The ones marked RECOMMENDED\n"
            "are what guests see first \u2014 start with those.\n"
            "\n"
            "The size next to each filename is the exact pixel size the\n"
            "kiosk displays (on its standard 1920 x 1080 screen). Export\n"
            "at that size for a pixel-perfect fit.\n"
            "\n"
            "MIXING AND MATCHING (optional)\n"
            "\n"
            "The Themes tab also has an Advanced mode with a Media\n"
            "Library: import an artwork folder there instead and every\n"
            "image becomes reusable \u2014 you can put last year's NEXT\n"
            "button on this year's theme, screen by screen, with a\n"
            "live preview.\n"
            "\n"
            "OTHER LANGUAGES (optional)\n"
            "\n"
            "For buttons with text baked into the image, you can add a\n"
            "Spanish and/or French version: same filename plus _SPANISH\n"
            "or _FRENCH before the extension. Example:\n"
            "Kiosk_SelectPackageScreen_NextButton_SPANISH.png. Kiosks\n"
            "swap them in automatically when a guest picks a language.\n"
            "\n"
            "THE FILENAMES\n"
            "\n";
        // The list is drawn from the catalogue's own tables, so an element added there appears in
        // the guide without a change to this text.
        const auto& sizes = slotSizes();
        for (const auto& screen : screenDescriptions()) {
            out += unicode::toUpper(screen.title) + "\n";
            for (const auto& file : screen.files) {
                out += "  " + file.filename + ".png";
                // An element with no recorded size is still listed, only without the parenthesised
                // dimensions.
                if (const auto size = sizes.find(file.slot); size != sizes.end()) {
                    out += " (" + std::to_string(size->second.width) + " x " + std::to_string(size->second.height) + ")";
                }
                out += " \u2014 " + slotLabel(file.slot);
                if (recommendedSlots().contains(file.slot)) out += "  \u2190 RECOMMENDED";
                out += "\n";
            }
            out += "\n";
        }
        out += "Questions? The Themes tab in Zema Kiosk Mevo shows exactly\n"
               "which images each theme is using.\n";
        return out;
    }();
    return text;
}

}  // namespace mevo
