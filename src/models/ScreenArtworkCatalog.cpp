/*
 * Keeps the kiosk's screen elements as literal tables and serves them as standard containers. The
 * rows hold plain C strings; on first use each accessor copies its table into a function-local
 * static and from then on returns a reference to that same object. The element key is the link
 * between the tables: labels, sizes, positions and flags come from one row, while texts, builder
 * screens and file names repeat the key as a string that the compiler does not check. The lookup
 * functions at the end work on the accessors' containers, not on the rows.
 */
#include "models/ScreenArtworkCatalog.h"

#include <algorithm>
#include <initializer_list>

namespace mevo {
namespace {

// One row feeds five accessors, so an element's label, size, position and flags cannot drift apart
// or be present in one map and missing from another.
struct ElementRow {
    const char* key;
    const char* label;
    ScreenArtworkCatalog::PixelSize size;
    ScreenArtworkCatalog::PixelPoint position;
    bool hideable;
    bool recommended;
};

// The columns run English, Spanish, French, the same order as the members of DefaultText, which is
// filled from them by position.
struct DefaultTextRow {
    const char* key;
    const char* en;
    const char* es;
    const char* fr;
};

// The list only refers to an array that lives as long as the table. builderScreens() therefore
// copies the keys into a vector that owns them.
struct BuilderScreenRow {
    const char* key;
    const char* title;
    std::initializer_list<const char*> slotKeys;
    bool includesNav;
};

struct TextSectionRow {
    const char* key;
    const char* screen;
    const char* displayName;
    bool onPrimary;
};

// Each pair is a file name followed by its element key, the order in which ArtworkFileName is
// filled.
struct ScreenDescriptionRow {
    const char* title;
    std::initializer_list<std::pair<const char*, const char*>> files;
};

// The file name is the lookup key and has to be lower case without extension; several file names
// may lead to the same slot.
struct FilenameRow {
    const char* filename;
    const char* slot;
};

// Sizes are width then height, positions x then y of the top left corner, in pixels. Centred items
// follow from the 1920 x 1080 screen: a 600 wide button sits at x = (1920 - 600) / 2 = 660, and
// the 838 square at (541, 121). The right-hand NEXT button ends at 1296 + 600 = 1896, which leaves
// the same 24 pixels as the left-hand buttons have. The last two columns are hideable and
// recommended, both bool, so take care not to exchange them. A new element also needs a builder
// screen and a file name in the tables below.
constexpr ElementRow kElements[] = {
    {"home.background", "Home screen background", {1920, 1080}, {0, 0}, false, true},
    {"home.enterCodeButton", "Home screen ENTER CODE button", {551, 100}, {684, 760}, true, false},
    {"nav.background", "Top bar background", {1920, 94}, {0, 0}, false, true},
    {"nav.logo", "Top bar logo", {75, 76}, {24, 9}, true, true},
    {"nav.menuButton", "Top bar menu button", {94, 94}, {1826, 0}, true, false},
    {"nav.storeLabel", "Top bar wordmark", {600, 76}, {110, 9}, false, false},
    {"selectPackage.background", "Package screen background", {1920, 1080}, {0, 0}, false, false},
    {"selectPackage.header", "Package screen header", {588, 66}, {666, 120}, false, false},
    {"selectPackage.nextButton", "Package screen NEXT button", {600, 80}, {1296, 976}, false, false},
    {"selectPackage.clearCartButton", "Package screen START OVER button", {300, 75}, {24, 978}, true, false},
    {"selectPackage.print4x6Button", "Package screen decline button", {600, 80}, {660, 976}, true, false},
    {"preview.background", "Photo preview background", {1920, 1080}, {0, 0}, false, false},
    {"edit.background", "Edit photo background", {1920, 1080}, {0, 0}, false, false},
    {"edit.header", "Screen heading", {588, 66}, {1104, 170}, false, false},
    {"edit.nextButton", "Edit photo NEXT button", {600, 80}, {1296, 976}, false, false},
    {"edit.resetAllButton", "Edit photo RESET ALL button", {300, 75}, {24, 978}, true, false},
    {"orderSummary.background", "Order summary background", {1920, 1080}, {0, 0}, false, false},
    {"orderSummary.header", "Order summary header", {588, 66}, {666, 110}, false, false},
    {"orderSummary.confirmButton", "Order summary CONFIRM button", {600, 80}, {1296, 976}, false, false},
    {"orderSummary.continueShoppingButton", "Order summary CONTINUE SHOPPING button", {300, 75}, {24, 978}, true, false},
    {"orderConfirmation.background", "Order confirmation background", {1920, 1080}, {0, 0}, false, false},
    {"orderConfirmation.digitalDownload", "Order confirmation (with digital download)", {838, 838}, {541, 121}, false, false},
    {"orderConfirmation.noDigitalDownload", "Order confirmation (no digital download)", {838, 838}, {541, 121}, false, false},
    {"orderConfirmation.startNewOrderButton", "Order confirmation START NEW ORDER button", {600, 80}, {660, 976}, false, false},
    {"initialEmail.topBackground", "Email entry top background", {1920, 440}, {0, 94}, false, false},
    {"initialEmail.bottomBackground", "Email entry bottom background", {1920, 440}, {0, 640}, false, false},
    {"initialEmail.finishButton", "Email entry FINISH button", {600, 80}, {660, 950}, false, false},
    {"videoEmail.finishButton", "Video email FINISH button", {600, 80}, {660, 950}, false, false},
    {"digitalDownload.background", "Digital download details background", {1920, 1080}, {0, 0}, false, false},
    {"digitalDownload.nextButton", "Digital download NEXT button", {600, 80}, {660, 520}, false, false},
    {"codeEntry.background", "Code entry background", {1920, 1080}, {0, 0}, false, false},
    {"codeEntry.submitButton", "Code entry SUBMIT button", {600, 80}, {660, 415}, false, false},
    {"overlay.wait", "Please-wait overlay", {1920, 1080}, {0, 0}, false, false},
    {"overlay.waitAdmin", "Admin wait overlay", {480, 900}, {1440, 90}, false, false},
};
// Only elements with wording of their own have a row; backgrounds, the logo and the menu button
// have none, and defaultText() returns nothing for them. The accented letters are written directly
// in the literals, so the file's encoding must be kept when it is edited.
constexpr DefaultTextRow kDefaultTexts[] = {
    {"home.enterCodeButton", "ENTER YOUR CODE", "INGRESA TU CÓDIGO", "ENTREZ VOTRE CODE"},
    {"selectPackage.header", "SELECT YOUR IMAGE", "SELECCIONA TU IMAGEN", "SÉLECTIONNEZ VOTRE IMAGE"},
    {"selectPackage.nextButton", "NEXT", "SIGUIENTE", "SUIVANT"},
    {"selectPackage.clearCartButton", "START OVER", "COMENZAR DE NUEVO", "RECOMMENCER"},
    {"selectPackage.print4x6Button", "PRINT A 4x6", "IMPRIME UNA 4x6", "IMPRIMEZ UNE 4x6"},
    {"edit.header", "EDIT YOUR PHOTO", "EDITA TU FOTO", "MODIFIEZ VOTRE PHOTO"},
    {"edit.nextButton", "NEXT", "SIGUIENTE", "SUIVANT"},
    {"edit.resetAllButton", "RESET ALL", "RESTABLECER TODO", "TOUT RÉINITIALISER"},
    {"orderSummary.header", "ORDER SUMMARY", "RESUMEN DEL PEDIDO", "RÉSUMÉ DE LA COMMANDE"},
    {"orderSummary.confirmButton", "CONFIRM", "CONFIRMAR", "CONFIRMER"},
    {"orderSummary.continueShoppingButton", "CONTINUE SHOPPING", "SEGUIR COMPRANDO", "CONTINUER VOS ACHATS"},
    {"orderConfirmation.startNewOrderButton", "START NEW ORDER", "COMENZAR NUEVO PEDIDO", "NOUVELLE COMMANDE"},
    {"initialEmail.finishButton", "FINISH", "TERMINAR", "TERMINER"},
    {"videoEmail.finishButton", "FINISH", "TERMINAR", "TERMINER"},
    {"digitalDownload.nextButton", "NEXT", "SIGUIENTE", "SUIVANT"},
    {"codeEntry.submitButton", "SUBMIT", "ENVIAR", "SOUMETTRE"},
};
// Each element of kElements stands in exactly one of these lists, and the row order is the order
// builderScreens() returns. The screen cannot be worked out from a key's prefix:
// selectPackage.nextButton belongs to the screen "preview", whose title is Package Selection,
// while "selectPackage" is titled Gallery. The elements of the top bar are listed once under
// "common"; other screens that include it set the last column instead of repeating them.
const BuilderScreenRow kBuilderScreens[] = {
    {"common", "Common", {"nav.background", "nav.logo", "nav.storeLabel", "nav.menuButton", "overlay.wait", "overlay.waitAdmin"}, false},
    {"home", "Home", {"home.background", "home.enterCodeButton"}, false},
    {"codeEntry", "Code Entry", {"codeEntry.background", "codeEntry.submitButton"}, false},
    {"initialEmail", "Marketing Prompt", {"initialEmail.topBackground", "initialEmail.bottomBackground", "initialEmail.finishButton"}, false},
    {"videoEmail", "Video Email", {"videoEmail.finishButton"}, false},
    {"selectPackage", "Gallery", {"selectPackage.background", "selectPackage.header"}, true},
    {"preview", "Package Selection", {"preview.background", "selectPackage.nextButton", "selectPackage.clearCartButton", "selectPackage.print4x6Button"}, true},
    {"edit", "Edit Photo", {"edit.background", "edit.header", "edit.nextButton", "edit.resetAllButton"}, true},
    {"orderSummary", "Order Summary", {"orderSummary.background", "orderSummary.header", "orderSummary.confirmButton", "orderSummary.continueShoppingButton"}, true},
    {"digitalDownload", "Digital Delivery", {"digitalDownload.background", "digitalDownload.nextButton"}, true},
    {"orderConfirmation", "Order Confirmation", {"orderConfirmation.background", "orderConfirmation.digitalDownload", "orderConfirmation.noDigitalDownload", "orderConfirmation.startNewOrderButton"}, true},
};
// The second column must equal a key in kBuilderScreens, or textSlots() would not find the section
// for that screen. As with the elements, the prefix is no guide: selectPackage.heading is listed
// under "preview". A screen may have several sections, such as the two of "orderSummary", or none,
// as with "videoEmail".
constexpr TextSectionRow kTextSections[] = {
    {"nav.title", "common", "Top bar text (every screen)", true},
    {"home.welcome", "home", "Welcome text", true},
    {"selectPackage.heading", "preview", "Package section heading", false},
    {"preview.cartBar", "preview", "Cart bar text", true},
    {"edit.heading", "edit", "Edit screen heading", false},
    {"orderSummary.heading", "orderSummary", "Order summary heading", false},
    {"orderSummary.table", "orderSummary", "Order lines text", false},
    {"orderConfirmation.message", "orderConfirmation", "Confirmation message", false},
    {"initialEmail.text", "initialEmail", "Email screen text", true},
    {"digitalDownload.text", "digitalDownload", "Details form text", false},
    {"codeEntry.text", "codeEntry", "Code entry text", false},
};
// Holds one preferred spelling for each element, in mixed case for people to read. Put into lower
// case, each name here is also a key of kFilenames; a name added to only one of the two tables
// would be either described but not recognised, or recognised but not described.
const ScreenDescriptionRow kScreenDescriptions[] = {
    {"Home screen (the attract screen guests walk up to)", {{"Kiosk_HomeScreen_FullBackground", "home.background"}, {"Kiosk_HomeScreen_EnterSecureCodeButton", "home.enterCodeButton"}}},
    {"Code entry screen (only shown when Dedicated Screen is on in Screens & Flow)", {{"Kiosk_CodeEntryScreen_Background", "codeEntry.background"}, {"Kiosk_CodeEntryScreen_Submit", "codeEntry.submitButton"}}},
    {"Top navigation bar (shown on every screen)", {{"Nav_Background", "nav.background"}, {"Nav_SnapvaleLogo", "nav.logo"}, {"Nav_StoreLabel", "nav.storeLabel"}, {"Nav_HamburgerMenu", "nav.menuButton"}}},
    {"Package selection screen", {{"Kiosk_SelectPackageScreen_Background", "selectPackage.background"}, {"Kiosk_SelectPackageScreen_ChoosePackagesHeader", "selectPackage.header"}, {"Kiosk_SelectPackageScreen_NextButton", "selectPackage.nextButton"}, {"Kiosk_SelectPackageScreen_ClearCart", "selectPackage.clearCartButton"}, {"Kiosk_SelectPackageScreen_4x6Button", "selectPackage.print4x6Button"}}},
    {"Photo preview screen", {{"Kiosk_PreviewImage_Background", "preview.background"}}},
    {"Edit photo screen", {{"Kiosk_EditSessionImageScreen_Background", "edit.background"}, {"Kiosk_EditSessionImageScreen_Header", "edit.header"}, {"Kiosk_EditSessionImageScreen_Next", "edit.nextButton"}, {"Kiosk_EditSessionImageScreen_ResetAll", "edit.resetAllButton"}}},
    {"Order summary screen", {{"Kiosk_OrderSummary_Background", "orderSummary.background"}, {"Kiosk_OrderSummary_Header", "orderSummary.header"}, {"Kiosk_OrderSummary_Confirm", "orderSummary.confirmButton"}, {"Kiosk_OrderSummary_ContinueShopping", "orderSummary.continueShoppingButton"}}},
    {"Order confirmation screen", {{"Kiosk_OrderConfirmation_Background", "orderConfirmation.background"}, {"Kiosk_OrderConfirmation_DigitalDownload", "orderConfirmation.digitalDownload"}, {"Kiosk_OrderConfirmation_NoDigitalDownload", "orderConfirmation.noDigitalDownload"}, {"Kiosk_OrderConfirmation_StartNewOrder", "orderConfirmation.startNewOrderButton"}}},
    {"Email collection screens", {{"Kiosk_InitialEmailCollectionScreen_TopBackground", "initialEmail.topBackground"}, {"Kiosk_InitialEmailCollectionScreen_BottomBackground", "initialEmail.bottomBackground"}, {"Kiosk_InitialEmailCollectionScreen_Finish", "initialEmail.finishButton"}}},
    {"Video email collection screen", {{"Kiosk_VideoEmailCollectionScreen_Finish", "videoEmail.finishButton"}}},
    {"Digital download details screen", {{"Kiosk_DigitalDownloadDataCollectionScreen_MainBackground", "digitalDownload.background"}, {"Kiosk_DigitalDownloadDataCollectionScreen_Next", "digitalDownload.nextButton"}}},
    {"Please-wait overlays", {{"WaitOverlay", "overlay.wait"}, {"WaitOverlay_Admin", "overlay.waitAdmin"}}},
};
// Maps more names than kScreenDescriptions lists, because some elements have a second accepted
// spelling: "kiosk_ordersummary_header" and "kiosk_ordersummaryscreen_header" both lead to
// orderSummary.header. The alias rows have to stay for files named that way to be found. A key
// with a capital letter would not match a name that has been put into lower case.
constexpr FilenameRow kFilenames[] = {
    {"kiosk_homescreen_fullbackground", "home.background"},
    {"kiosk_homescreen_entersecurecodebutton", "home.enterCodeButton"},
    {"nav_background", "nav.background"},
    {"nav_snapvalelogo", "nav.logo"},
    {"nav_hamburgermenu", "nav.menuButton"},
    {"nav_storelabel", "nav.storeLabel"},
    {"kiosk_selectpackagescreen_background", "selectPackage.background"},
    {"kiosk_selectpackagescreen_choosepackagesheader", "selectPackage.header"},
    {"kiosk_selectpackagescreen_choosepackageheader", "selectPackage.header"},
    {"kiosk_selectpackagescreen_nextbutton", "selectPackage.nextButton"},
    {"kiosk_selectpackagescreen_clearcart", "selectPackage.clearCartButton"},
    {"kiosk_selectpackagescreen_4x6button", "selectPackage.print4x6Button"},
    {"kiosk_previewimage_background", "preview.background"},
    {"kiosk_editsessionimagescreen_background", "edit.background"},
    {"kiosk_editsessionimagescreen_header", "edit.header"},
    {"kiosk_editsessionimagescreen_next", "edit.nextButton"},
    {"kiosk_editsessionimagescreen_resetall", "edit.resetAllButton"},
    {"kiosk_ordersummary_background", "orderSummary.background"},
    {"kiosk_ordersummaryscreen_background", "orderSummary.background"},
    {"kiosk_ordersummary_header", "orderSummary.header"},
    {"kiosk_ordersummaryscreen_header", "orderSummary.header"},
    {"kiosk_ordersummary_confirm", "orderSummary.confirmButton"},
    {"kiosk_ordersummaryscreen_confirm", "orderSummary.confirmButton"},
    {"kiosk_ordersummary_continueshopping", "orderSummary.continueShoppingButton"},
    {"kiosk_ordersummaryscreen_continueshopping", "orderSummary.continueShoppingButton"},
    {"kiosk_orderconfirmation_background", "orderConfirmation.background"},
    {"kiosk_orderconfirmation_digitaldownload", "orderConfirmation.digitalDownload"},
    {"kiosk_orderconfirmation_nodigitaldownload", "orderConfirmation.noDigitalDownload"},
    {"kiosk_orderconfirmation_startneworder", "orderConfirmation.startNewOrderButton"},
    {"kiosk_initialemailcollectionscreen_topbackground", "initialEmail.topBackground"},
    {"kiosk_initialemailcollectionscreen_bottombackground", "initialEmail.bottomBackground"},
    {"kiosk_initialemailcollectionscreen_finish", "initialEmail.finishButton"},
    {"kiosk_videoemailcollectionscreen_finish", "videoEmail.finishButton"},
    {"kiosk_digitaldownloaddatacollectionscreen_mainbackground", "digitalDownload.background"},
    {"kiosk_digitaldownloaddatacollectionscreen_next", "digitalDownload.nextButton"},
    {"kiosk_codeentryscreen_background", "codeEntry.background"},
    {"kiosk_codeentryscreen_submit", "codeEntry.submitButton"},
    {"waitoverlay", "overlay.wait"},
    {"waitoverlay_admin", "overlay.waitAdmin"},
};

// Builds a map from element key to whatever pick takes from the row. Value stands first because it
// cannot be deduced and callers name it, while the type of the lambda is deduced.
template <typename Value, typename Pick>
std::map<std::string, Value> elementMap(Pick pick) {
    std::map<std::string, Value> out;
    // emplace leaves an existing entry alone, so if a key were repeated in kElements the first row
    // would win without any error.
    for (const auto& row : kElements) out.emplace(row.key, pick(row));
    return out;
}

// Collects the keys of the rows that keep accepts. The result is a subset of the keys of
// slotLabels(), as both come from kElements.
template <typename Keep>
std::set<std::string> elementSet(Keep keep) {
    std::set<std::string> out;
    for (const auto& row : kElements) {
        if (keep(row)) out.emplace(row.key);
    }
    return out;
}

}  // namespace

const std::map<std::string, std::string>& ScreenArtworkCatalog::slotLabels() {
    // The label becomes a std::string here, so the map owns its text and callers get strings
    // rather than pointers into the rows.
    static const auto table = elementMap<std::string>([](const ElementRow& row) { return std::string(row.label); });
    return table;
}

const std::map<std::string, ScreenArtworkCatalog::PixelSize>& ScreenArtworkCatalog::slotSizes() {
    static const auto table = elementMap<PixelSize>([](const ElementRow& row) { return row.size; });
    return table;
}

const std::map<std::string, ScreenArtworkCatalog::PixelPoint>& ScreenArtworkCatalog::slotPositions() {
    static const auto table = elementMap<PixelPoint>([](const ElementRow& row) { return row.position; });
    return table;
}

// Independent of recommendedSlots(): an element may be in both sets, as nav.logo is, or in
// neither, as nav.storeLabel is.
const std::set<std::string>& ScreenArtworkCatalog::hideableSlots() {
    static const auto table = elementSet([](const ElementRow& row) { return row.hideable; });
    return table;
}

const std::set<std::string>& ScreenArtworkCatalog::recommendedSlots() {
    static const auto table = elementSet([](const ElementRow& row) { return row.recommended; });
    return table;
}

const std::vector<std::string>& ScreenArtworkCatalog::imageExtensions() {
    // Written without the dot and in lower case, so an extension has to be brought into that form
    // before it is compared with these.
    static const std::vector<std::string> table = {"png", "jpg", "jpeg"};
    return table;
}

const std::map<std::string, ScreenArtworkCatalog::DefaultText>& ScreenArtworkCatalog::defaultTexts() {
    // The lambda is called on the spot, which lets the map be filled in a loop and still
    // initialise a const static in one step.
    static const auto table = [] {
        std::map<std::string, DefaultText> out;
        for (const auto& row : kDefaultTexts) out.emplace(row.key, DefaultText{row.en, row.es, row.fr});
        return out;
    }();
    return table;
}

// A vector rather than a map, because the order of the screens matters to keep and a map would
// sort them by key.
const std::vector<ScreenArtworkCatalog::BuilderScreen>& ScreenArtworkCatalog::builderScreens() {
    static const auto table = [] {
        std::vector<BuilderScreen> out;
        for (const auto& row : kBuilderScreens) {
            // Fills BuilderScreen by position: key, title, slots, nav flag. Key and title are both
            // strings and would swap unnoticed. The iterator pair turns each C string into an
            // owned std::string.
            out.push_back({row.key, row.title, std::vector<std::string>(row.slotKeys.begin(), row.slotKeys.end()), row.includesNav});
        }
        return out;
    }();
    return table;
}

const std::vector<ScreenArtworkCatalog::TextSection>& ScreenArtworkCatalog::textSections() {
    static const auto table = [] {
        std::vector<TextSection> out;
        // Three strings in a row are matched by place alone, so key, screen and displayName must
        // stay in the order TextSection declares.
        for (const auto& row : kTextSections) out.push_back({row.key, row.screen, row.displayName, row.onPrimary});
        return out;
    }();
    return table;
}

const std::vector<ScreenArtworkCatalog::ScreenDescription>& ScreenArtworkCatalog::screenDescriptions() {
    static const auto table = [] {
        std::vector<ScreenDescription> out;
        for (const auto& row : kScreenDescriptions) {
            // Starts with the title and an empty file list; the files are added next, and the
            // finished screen is then moved so that its strings are not copied again.
            ScreenDescription screen{row.title, {}};
            for (const auto& [filename, slot] : row.files) screen.files.push_back({filename, slot});
            out.push_back(std::move(screen));
        }
        return out;
    }();
    return table;
}

// Lookups are exact: a caller has to remove the extension and lower the letters first. "nav_logo"
// is not a key, although nav.logo is an element.
const std::map<std::string, std::string>& ScreenArtworkCatalog::filenameToSlot() {
    static const auto table = [] {
        std::map<std::string, std::string> out;
        for (const auto& row : kFilenames) out.emplace(row.filename, row.slot);
        return out;
    }();
    return table;
}

std::string ScreenArtworkCatalog::slotLabel(std::string_view key) {
    const auto& labels = slotLabels();
    // The map compares std::string keys and has no lookup by string_view, so a temporary string is
    // made for the search.
    const auto found = labels.find(std::string(key));
    // An unknown key comes back unchanged, which gives the caller something to display: "nav.logo"
    // gives "Top bar logo", "nav.title" gives "nav.title".
    return found == labels.end() ? std::string(key) : found->second;
}

std::optional<std::string> ScreenArtworkCatalog::defaultText(std::string_view key, std::optional<std::string_view> language) {
    const auto& texts = defaultTexts();
    const auto found = texts.find(std::string(key));
    // No entry means the element has no default wording, which differs from an empty text; an
    // unknown key ends here as well.
    if (found == texts.end()) return std::nullopt;
    // An absent language equals neither literal and falls through to English, as do "ES" and
    // "es-MX". For edit.nextButton, "es" gives "SIGUIENTE", "fr" gives "SUIVANT" and no language
    // gives "NEXT".
    if (language == "es") return found->second.es;
    if (language == "fr") return found->second.fr;
    return found->second.en;
}

// Returns copies in table order, so the caller may change them without touching the shared table.
// "preview" gives selectPackage.heading and then preview.cartBar; an unknown screen, or one
// without sections such as "selectPackage", gives an empty vector.
std::vector<ScreenArtworkCatalog::TextSection> ScreenArtworkCatalog::textSlots(std::string_view screenKey) {
    std::vector<TextSection> out;
    for (const auto& section : textSections()) {
        if (section.screen == screenKey) out.push_back(section);
    }
    return out;
}

}  // namespace mevo
