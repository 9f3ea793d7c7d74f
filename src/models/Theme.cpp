/*
 * Reads, writes, compares and merges themes from one compile-time table that ties each JSON key to
 * a pointer to its member. The visitors walk the table in order, and the member's own type decides
 * whether its key is required or optional. A new field needs a member in the header, a row in the
 * table and a higher count in the static_assert; reading, writing, equality and merging then cover
 * it without further code. Only the suggested add-ons are read by a special rule, since they come
 * in two shapes.
 */
#include "models/Theme.h"

#include <tuple>
#include <type_traits>
#include <utility>

namespace mevo {
namespace {

// One row of the table. The value type is a template argument, so rows for different value types
// are different types themselves. That lets visitors branch at compile time, and it is why the
// rows are held in a tuple and not in an array.
template <typename T>
struct ThemeField {
    // Position in the table, counted from 1; only the compile-time order check reads it.
    int number;
    // Part of the stored theme format, so it has to stay as it is even if the member is renamed.
    const char* key;
    T Theme::*member;
};
// Spelled out: clang before 17 deduces no template arguments for an aggregate.
template <typename T>
ThemeField(int, const char*, T Theme::*) -> ThemeField<T>;

// Tells a std::optional member from a plain one. It matches the bare type only: a const optional
// or a reference to one falls through to this false case, so callers strip those qualifiers first.
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Every field once, in declaration order.
constexpr auto kThemeFields = std::make_tuple(
    ThemeField{1, "primary", &Theme::primary},
    ThemeField{2, "secondary", &Theme::secondary},
    ThemeField{3, "accent", &Theme::accent},
    ThemeField{4, "background", &Theme::background},
    ThemeField{5, "textOnPrimary", &Theme::textOnPrimary},
    ThemeField{6, "textOnBackground", &Theme::textOnBackground},
    ThemeField{7, "welcomeTitle", &Theme::welcomeTitle},
    ThemeField{8, "welcomeSubtitle", &Theme::welcomeSubtitle},
    ThemeField{9, "splashImagePath", &Theme::splashImagePath},
    ThemeField{10, "logoImagePath", &Theme::logoImagePath},
    ThemeField{11, "watermarkImagePath", &Theme::watermarkImagePath},
    ThemeField{12, "packageGraphics", &Theme::packageGraphics},
    ThemeField{13, "visiblePlus", &Theme::visiblePlus},
    ThemeField{14, "bundles", &Theme::bundles},
    ThemeField{15, "suggestedAddonsMode", &Theme::suggestedAddonsMode},
    ThemeField{16, "suggestedAddons", &Theme::suggestedAddons},
    ThemeField{17, "accountSuggestedAddons", &Theme::accountSuggestedAddons},
    ThemeField{18, "addonsMode", &Theme::addonsMode},
    ThemeField{19, "nudgeMode", &Theme::nudgeMode},
    ThemeField{20, "packageNudges", &Theme::packageNudges},
    ThemeField{21, "checkoutNudgePlu", &Theme::checkoutNudgePlu},
    ThemeField{22, "checkoutNudgeText", &Theme::checkoutNudgeText},
    ThemeField{23, "packageAddons", &Theme::packageAddons},
    ThemeField{24, "addonPlus", &Theme::addonPlus},
    ThemeField{25, "showAddonsScreen", &Theme::showAddonsScreen},
    ThemeField{26, "addonsScreenTitle", &Theme::addonsScreenTitle},
    ThemeField{27, "addonsScreenSubtitle", &Theme::addonsScreenSubtitle},
    ThemeField{28, "showDeclineOnAddons", &Theme::showDeclineOnAddons},
    ThemeField{29, "checkoutNudgeSubtext", &Theme::checkoutNudgeSubtext},
    ThemeField{30, "checkoutNudgeBody", &Theme::checkoutNudgeBody},
    ThemeField{31, "nudgeImagePath", &Theme::nudgeImagePath},
    ThemeField{32, "skipButtonPlu", &Theme::skipButtonPlu},
    ThemeField{33, "exclusionGroups", &Theme::exclusionGroups},
    ThemeField{34, "packageExclusions", &Theme::packageExclusions},
    ThemeField{35, "skipButtonText", &Theme::skipButtonText},
    ThemeField{36, "searchPromptText", &Theme::searchPromptText},
    ThemeField{37, "searchFieldHint", &Theme::searchFieldHint},
    ThemeField{38, "gridHeadingText", &Theme::gridHeadingText},
    ThemeField{39, "checkoutHeadingText", &Theme::checkoutHeadingText},
    ThemeField{40, "emailCaptureTitle", &Theme::emailCaptureTitle},
    ThemeField{41, "emailCaptureBody", &Theme::emailCaptureBody},
    ThemeField{42, "templatePairs", &Theme::templatePairs},
    ThemeField{43, "templateSwitchingEnabled", &Theme::templateSwitchingEnabled},
    ThemeField{44, "defaultTemplateCategory", &Theme::defaultTemplateCategory},
    ThemeField{45, "defaultTemplate", &Theme::defaultTemplate},
    ThemeField{46, "multiPhotoMode", &Theme::multiPhotoMode},
    ThemeField{47, "alaCartePlus", &Theme::alaCartePlus},
    ThemeField{48, "freePrintLimit", &Theme::freePrintLimit},
    ThemeField{49, "backgroundsEnabled", &Theme::backgroundsEnabled},
    ThemeField{50, "backgroundImages", &Theme::backgroundImages},
    ThemeField{51, "bgMaskThreshold", &Theme::bgMaskThreshold},
    ThemeField{52, "bgMaskExpand", &Theme::bgMaskExpand},
    ThemeField{53, "bgMaskFeather", &Theme::bgMaskFeather},
    ThemeField{54, "bgScreenColor", &Theme::bgScreenColor},
    ThemeField{55, "backgroundHideAdjustTools", &Theme::backgroundHideAdjustTools},
    ThemeField{56, "backgroundHideTouchUp", &Theme::backgroundHideTouchUp},
    ThemeField{57, "backgroundSubjectZoomOnly", &Theme::backgroundSubjectZoomOnly},
    ThemeField{58, "backgroundRequireCoverCanvas", &Theme::backgroundRequireCoverCanvas},
    ThemeField{59, "backgroundsPremium", &Theme::backgroundsPremium},
    ThemeField{60, "backgroundUnlockPrice", &Theme::backgroundUnlockPrice},
    ThemeField{61, "backgroundUnlockLabel", &Theme::backgroundUnlockLabel},
    ThemeField{62, "backgroundTiers", &Theme::backgroundTiers},
    ThemeField{63, "backgroundTierAssignments", &Theme::backgroundTierAssignments},
    ThemeField{64, "splashVideoPath", &Theme::splashVideoPath},
    ThemeField{65, "splashCarousel", &Theme::splashCarousel},
    ThemeField{66, "carouselIdleSeconds", &Theme::carouselIdleSeconds},
    ThemeField{67, "carouselIntervalSeconds", &Theme::carouselIntervalSeconds},
    ThemeField{68, "carouselTransition", &Theme::carouselTransition},
    ThemeField{69, "carouselFadeMs", &Theme::carouselFadeMs},
    ThemeField{70, "buttonSize", &Theme::buttonSize},
    ThemeField{71, "screenImages", &Theme::screenImages},
    ThemeField{72, "hiddenSlots", &Theme::hiddenSlots},
    ThemeField{73, "navShowStoreIdentity", &Theme::navShowStoreIdentity},
    ThemeField{74, "navStoreLabel", &Theme::navStoreLabel},
    ThemeField{75, "textColors", &Theme::textColors},
    ThemeField{76, "cardButtonPosition", &Theme::cardButtonPosition},
    ThemeField{77, "quantityButtonPosition", &Theme::quantityButtonPosition},
    ThemeField{78, "emailFormY", &Theme::emailFormY},
    ThemeField{79, "emailFormX", &Theme::emailFormX},
    ThemeField{80, "emailFormWidth", &Theme::emailFormWidth},
    ThemeField{81, "cartBarColor", &Theme::cartBarColor},
    ThemeField{82, "cartBarNote", &Theme::cartBarNote},
    ThemeField{83, "showStartOver", &Theme::showStartOver},
    ThemeField{84, "packageDeclineDelay", &Theme::packageDeclineDelay},
    ThemeField{85, "cartIconColor", &Theme::cartIconColor},
    ThemeField{86, "packageHeadingColor", &Theme::packageHeadingColor},
    ThemeField{87, "packageHeadingSize", &Theme::packageHeadingSize},
    ThemeField{88, "videoEmailFrameLayout", &Theme::videoEmailFrameLayout},
    ThemeField{89, "packageSectionHeadingSize", &Theme::packageSectionHeadingSize},
    ThemeField{90, "editHeadingSize", &Theme::editHeadingSize},
    ThemeField{91, "orderConfirmationTimeout", &Theme::orderConfirmationTimeout},
    ThemeField{92, "digitalDownloadAutoFillEmail", &Theme::digitalDownloadAutoFillEmail},
    ThemeField{93, "slotStyles", &Theme::slotStyles},
    ThemeField{94, "codeEntryStyle", &Theme::codeEntryStyle},
    ThemeField{95, "contactPromptStyle", &Theme::contactPromptStyle},
    ThemeField{96, "screenImageFit", &Theme::screenImageFit},
    ThemeField{97, "autoEnhanceEnabled", &Theme::autoEnhanceEnabled},
    ThemeField{98, "digitalPackagePlus", &Theme::digitalPackagePlus},
    ThemeField{99, "packageEntitlements", &Theme::packageEntitlements},
    ThemeField{100, "noJobPackagePlus", &Theme::noJobPackagePlus},
    ThemeField{101, "onlinePackagePlus", &Theme::onlinePackagePlus}
);

// Checks that the row numbers run 1, 2, 3 and so on without a gap or a repeat. The counter is
// raised before each comparison, so rows numbered 1 and 3 compare 3 with 2, and the fold ends as
// false. Only the numbers are compared, not whether a key belongs to its member.
constexpr bool numberedInOrder() {
    return std::apply(
        [](const auto&... field) {
            int expected = 0;
            return ((field.number == ++expected) && ...);
        },
        kThemeFields);
}
// Counts the rows of the table, not the members of the struct, so a member added in the header
// still has to be given its row by hand.
static_assert(std::tuple_size_v<decltype(kThemeFields)> == 101, "a theme has 101 fields");
static_assert(numberedInOrder(), "the field table follows the declaration order");

// Calls the visitor once per row, in table order. The visitor has to be generic because the row
// type changes from call to call, and it can end the walk early only by throwing.
template <typename F>
void forEachField(F&& visit) {
    std::apply([&](const auto&... field) { (visit(field), ...); }, kThemeFields);
}

// Older themes map each package to one suggestion; newer ones to a list. Anything else is
// dropped rather than failing the theme, as kiosks have always done.
std::optional<Theme::ListMap> readSuggestedAddons(const wire::ObjectReader& in) {
    // The list shape is tried first, and its ReadError is swallowed so that the older shape gets
    // its turn. An absent key throws nothing; both attempts simply come back empty.
    try {
        if (auto lists = in.optional<Theme::ListMap>("suggestedAddons")) return lists;
    } catch (const wire::ReadError&) {
    }
    try {
        if (auto single = in.optional<Theme::StringMap>("suggestedAddons")) {
            Theme::ListMap lists;
            // Wraps each single suggestion in a list of one, so {"A": "B"} becomes {"A": ["B"]}
            // and the rest of the program deals with one shape only.
            for (auto& [plu, suggestion] : *single) lists.emplace(plu, Theme::Strings{std::move(suggestion)});
            return lists;
        }
    } catch (const wire::ReadError&) {
    }
    // Reached when the key is absent or its value fits neither shape; the theme then loads without
    // suggestions.
    return std::nullopt;
}

}  // namespace

// Fills a default theme row by row. An error thrown by a row leaves the function and the partly
// filled theme is dropped, so with several faulty fields the first one in table order is reported.
Theme Theme::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    Theme theme;
    forEachField([&](const auto& field) {
        using Value = std::remove_reference_t<decltype(theme.*field.member)>;
        // A plain member makes its key required. The reference that decltype adds to a member
        // access has been removed above, or no optional would be recognised here.
        if constexpr (!IsOptional<Value>::value) {
            theme.*field.member = in.required<Value>(field.key);
        } else if constexpr (std::is_same_v<Value, std::optional<ListMap>>) {
            // Other members, such as packageAddons, have this same type, so the type alone cannot
            // single out the suggestions and the member pointers are compared at run time. The
            // comparison compiles only inside this branch, where both pointers have the same type.
            theme.*field.member = field.member == &Theme::suggestedAddons ? readSuggestedAddons(in)
                                                                          : in.optional<ListMap>(field.key);
        } else {
            // The reader is asked for the type inside the optional, for example bool for a
            // std::optional<bool>, and returns it wrapped again.
            theme.*field.member = in.optional<typename Value::value_type>(field.key);
        }
    });
    return theme;
}

nlohmann::json Theme::toJson() const {
    wire::ObjectWriter out;
    forEachField([&](const auto& field) {
        using Value = std::remove_cvref_t<decltype(this->*field.member)>;
        // The theme is const in this method, so the member's type carries const as well as a
        // reference. Both are stripped above; otherwise every field would take the required path.
        if constexpr (IsOptional<Value>::value) {
            out.optional(field.key, this->*field.member);
        } else {
            out.required(field.key, this->*field.member);
        }
    });
    return out.take();
}

// Uses its own fold instead of forEachField, so that the comparison stops at the first field that
// differs.
bool Theme::operator==(const Theme& other) const {
    return std::apply([&](const auto&... field) { return ((this->*field.member == other.*field.member) && ...); },
                      kThemeFields);
}

// A three-way merge by whole fields. If a label was "A" before and "B" after, a theme holding "C"
// ends with "B"; if it was "A" both times, "C" stays. A field that `after` has cleared is cleared
// here too, and a map with one changed entry is replaced as a whole.
void Theme::adoptChanges(const Theme& before, const Theme& after) {
    forEachField([&](const auto& field) {
        // A NaN is unequal even to itself, so such a number counts as changed and is taken from
        // `after`.
        if (!(before.*field.member == after.*field.member)) this->*field.member = after.*field.member;
    });
}

}  // namespace mevo
