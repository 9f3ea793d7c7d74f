#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/ThemeSubRecords.h"
#include "models/WireRecord.h"

// The whole look and behaviour of the kiosks under one theme: the file and wire format that
// kiosks, theme folders and bundles share. The first eight fields are required texts; every
// other one is absent or holds a value, and an absent one is left out when written (never
// null). Members are in the order kiosks have always declared them; one field table in
// Theme.cpp drives reading, writing and equality, so no field can be left out of any.
namespace mevo {

struct Theme {
    using Strings = std::vector<std::string>;
    using StringMap = std::map<std::string, std::string>;
    using ListMap = std::map<std::string, Strings>;

    std::string primary;
    std::string secondary;
    std::string accent;
    std::string background;
    std::string textOnPrimary;
    std::string textOnBackground;
    std::string welcomeTitle;
    std::string welcomeSubtitle;
    std::optional<std::string> splashImagePath;
    std::optional<std::string> logoImagePath;
    std::optional<std::string> watermarkImagePath;
    std::optional<StringMap> packageGraphics;
    std::optional<Strings> visiblePlus;
    std::optional<std::vector<ThemePackageBundle>> bundles;
    std::optional<std::string> suggestedAddonsMode;
    std::optional<ListMap> suggestedAddons;
    std::optional<Strings> accountSuggestedAddons;
    std::optional<std::string> addonsMode;
    std::optional<std::string> nudgeMode;
    std::optional<StringMap> packageNudges;
    std::optional<std::string> checkoutNudgePlu;
    std::optional<std::string> checkoutNudgeText;
    std::optional<ListMap> packageAddons;
    std::optional<Strings> addonPlus;
    std::optional<bool> showAddonsScreen;
    std::optional<std::string> addonsScreenTitle;
    std::optional<std::string> addonsScreenSubtitle;
    std::optional<bool> showDeclineOnAddons;
    std::optional<std::string> checkoutNudgeSubtext;
    std::optional<std::string> checkoutNudgeBody;
    std::optional<std::string> nudgeImagePath;
    std::optional<std::string> skipButtonPlu;
    std::optional<std::vector<Strings>> exclusionGroups;
    std::optional<ListMap> packageExclusions;
    std::optional<std::string> skipButtonText;
    std::optional<std::string> searchPromptText;
    std::optional<std::string> searchFieldHint;
    std::optional<std::string> gridHeadingText;
    std::optional<std::string> checkoutHeadingText;
    std::optional<std::string> emailCaptureTitle;
    std::optional<std::string> emailCaptureBody;
    std::optional<std::vector<ThemeTemplatePair>> templatePairs;
    std::optional<bool> templateSwitchingEnabled;
    std::optional<std::string> defaultTemplateCategory;
    std::optional<std::string> defaultTemplate;
    std::optional<std::string> multiPhotoMode;
    std::optional<Strings> alaCartePlus;
    std::optional<std::int64_t> freePrintLimit;
    std::optional<bool> backgroundsEnabled;
    std::optional<Strings> backgroundImages;
    std::optional<double> bgMaskThreshold;
    std::optional<std::int64_t> bgMaskExpand;
    std::optional<double> bgMaskFeather;
    std::optional<std::string> bgScreenColor;
    std::optional<bool> backgroundHideAdjustTools;
    std::optional<bool> backgroundHideTouchUp;
    std::optional<bool> backgroundSubjectZoomOnly;
    std::optional<bool> backgroundRequireCoverCanvas;
    std::optional<Strings> backgroundsPremium;
    std::optional<double> backgroundUnlockPrice;
    std::optional<std::string> backgroundUnlockLabel;
    std::optional<std::vector<ThemeBackgroundTier>> backgroundTiers;
    std::optional<StringMap> backgroundTierAssignments;
    std::optional<std::string> splashVideoPath;
    std::optional<Strings> splashCarousel;
    std::optional<std::int64_t> carouselIdleSeconds;
    std::optional<std::int64_t> carouselIntervalSeconds;
    std::optional<std::string> carouselTransition;
    std::optional<std::int64_t> carouselFadeMs;
    std::optional<std::string> buttonSize;
    std::optional<std::map<std::string, ThemeScreenImage>> screenImages;
    std::optional<Strings> hiddenSlots;
    std::optional<bool> navShowStoreIdentity;
    std::optional<std::string> navStoreLabel;
    std::optional<StringMap> textColors;
    std::optional<std::string> cardButtonPosition;
    std::optional<std::string> quantityButtonPosition;
    std::optional<double> emailFormY;
    std::optional<double> emailFormX;
    std::optional<double> emailFormWidth;
    std::optional<std::string> cartBarColor;
    std::optional<std::string> cartBarNote;
    std::optional<bool> showStartOver;
    std::optional<std::int64_t> packageDeclineDelay;
    std::optional<std::string> cartIconColor;
    std::optional<std::string> packageHeadingColor;
    std::optional<double> packageHeadingSize;
    std::optional<bool> videoEmailFrameLayout;
    std::optional<double> packageSectionHeadingSize;
    std::optional<double> editHeadingSize;
    std::optional<std::int64_t> orderConfirmationTimeout;
    std::optional<bool> digitalDownloadAutoFillEmail;
    std::optional<std::map<std::string, ThemeSlotStyle>> slotStyles;
    std::optional<std::string> codeEntryStyle;
    std::optional<std::string> contactPromptStyle;
    std::optional<std::string> screenImageFit;
    std::optional<bool> autoEnhanceEnabled;
    std::optional<Strings> digitalPackagePlus;
    std::optional<std::map<std::string, std::int64_t>> packageEntitlements;
    std::optional<Strings> noJobPackagePlus;
    std::optional<Strings> onlinePackagePlus;

    // Fails with wire::ReadError (its path names the key, e.g. "templatePairs[2].withLogo")
    // when the value is not an object, a required text is missing, null or not a text, or any
    // present field but `suggestedAddons` has the wrong type. Unknown keys are dropped.
    static Theme fromJson(const nlohmann::json& json);
    // Fails with wire::EncodeError when a number is not finite, so a NaN never becomes null.
    nlohmann::json toJson() const;
    // Field by field in declaration order; maps ignore key order, lists do not; a NaN never
    // equals itself.
    bool operator==(const Theme& other) const;
    // Every field in which `after` differs from `before` takes `after`'s value; the others
    // keep this theme's. Lays a stored change over edits made meanwhile.
    void adoptChanges(const Theme& before, const Theme& after);

    // The entry of `onlinePackagePlus` that an order line is, as written in the theme, or
    // nullopt. `resolved` is the line's package after resolution, `requested` what the kiosk
    // sent.
    std::optional<std::string> onlinePackagePlu(std::string_view resolved, std::string_view requested) const;
    // On: the code joins `onlinePackagePlus` and `noJobPackagePlus` unless already there. Off:
    // every equal entry leaves `onlinePackagePlus`; `noJobPackagePlus` keeps it. An emptied
    // `onlinePackagePlus` becomes absent.
    void setOnlinePackage(const std::string& code, bool on);
};

}  // namespace mevo
