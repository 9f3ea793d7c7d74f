/*
 * Finds the files behind the selected theme's images and publishes them as maps, with a signal
 * after each map is replaced. Once started, each change of selection or draft goes through watch,
 * which compares the values a reload depends on with those of the last run. Images are looked up
 * one at a time as a chain of continuations, slots first and package graphics after them, while
 * carousel names are resolved together in one task.
 */
#include "ui/themebuilder/editor/EditorUrlCaches.h"

#include <QFuture>

#include "services/themes/ThemeService.h"
#include "ui/common/ThenWhileAlive.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"

namespace mevo {
EditorUrlCaches::EditorUrlCaches(ThemeBuilderViewModel& model, std::shared_ptr<ThemeService> themes,
                                 BackgroundTask& tasks, QObject* parent)
    : QObject(parent), model_(model), themes_(std::move(themes)), tasks_(tasks) {}

bool EditorUrlCaches::isCarouselNameResolvable(const std::string& name) {
    // True for a name with neither sequence. The test is on plain text, so "beach..2.jpg" is
    // refused as well as "../beach.jpg".
    return name.find('/') == std::string::npos && name.find("..") == std::string::npos;
}

void EditorUrlCaches::start() {
    // A second call would connect the signals twice and run watch twice per change.
    if (started_) return;
    started_ = true;
    connect(&model_, &ThemeBuilderViewModel::selectedNameChanged, this, &EditorUrlCaches::watch);
    connect(&model_, &ThemeBuilderViewModel::draftChanged, this, &EditorUrlCaches::watch);
    watch();
}

EditorUrlCaches::ImageInputs EditorUrlCaches::imageInputs() const {
    const Theme& draft = model_.draft();
    return {model_.selectedName(),       draft.splashImagePath, draft.logoImagePath, draft.watermarkImagePath,
            draft.nudgeImagePath,        draft.packageGraphics};
}

void EditorUrlCaches::watch() {
    // draftChanged also fires for edits that have nothing to do with images, and these end here.
    // The remembered inputs start out absent, so the first call reloads both groups.
    if (auto inputs = imageInputs(); inputs != imageInputs_) {
        imageInputs_ = std::move(inputs);
        reloadImageURLs();
    }
    // The carousel's names are looked up in the selected theme's folder, so a new selection
    // reloads it too.
    CarouselInputs carousel{model_.selectedName(), model_.draft().splashCarousel.value_or(std::vector<std::string>{})};
    if (carousel != carouselInputs_) {
        carouselInputs_ = std::move(carousel);
        reloadCarouselURLs();
    }
}

void EditorUrlCaches::reloadImageURLs() {
    lookUpSlot(imageRuns_.next(), 0, std::make_shared<std::map<ThemeImageSlot, Path>>());
}

void EditorUrlCaches::lookUpSlot(std::uint64_t run, std::size_t index,
                                 std::shared_ptr<std::map<ThemeImageSlot, Path>> found) {
    // Checked at every step, so a run overtaken by a newer one stops before its next lookup and
    // stores nothing.
    if (!imageRuns_.isCurrent(run)) return;
    if (index == kThemeImageSlots.size()) {
        imageURLs_ = std::move(*found);
        Q_EMIT imageURLsChanged();
        // The graphics continue under the same run number, so a newer image reload cancels them
        // too.
        lookUpGraphic(run, model_.packageGraphicPlus(), 0, std::make_shared<std::map<std::string, Path>>());
        return;
    }
    const ThemeImageSlot slot = kThemeImageSlots[index];
    thenWhileAlive(model_.slotImageURL(slot), this, [this, run, index, found, slot](ThemeBuilderViewModel::Lookup url) {
        // A slot without a result gets no entry, so readers must expect missing keys.
        if (url) (*found)[slot] = std::move(*url);
        lookUpSlot(run, index + 1, found);
    });
}

void EditorUrlCaches::lookUpGraphic(std::uint64_t run, std::vector<std::string> plus, std::size_t index,
                                    std::shared_ptr<std::map<std::string, Path>> found) {
    if (!imageRuns_.isCurrent(run)) return;
    if (index == plus.size()) {
        packageGraphicURLs_ = std::move(*found);
        Q_EMIT packageGraphicURLsChanged();
        return;
    }
    const std::string plu = plus[index];
    thenWhileAlive(
        model_.packageGraphicURL(plu), this, [this, run, plus = std::move(plus), index, found, plu](ThemeBuilderViewModel::Lookup url) mutable {
            if (url) (*found)[plu] = std::move(*url);
            lookUpGraphic(run, std::move(plus), index + 1, found);
        });
}

void EditorUrlCaches::reloadCarouselURLs() {
    // Relies on watch having stored the inputs first; the optional is read unchecked.
    const auto names = carouselInputs_->names;
    const std::string theme = carouselInputs_->selectedName.value_or("");
    tasks_.runLatest(
        this, carouselRuns_,
        [themes = themes_, names, theme] {
            // Works on captured copies alone and touches no member of the object; the maps are
            // swapped in the completion below.
            std::map<std::string, Path> found;
            for (const auto& name : names) {
                std::optional<Path> url;
                if (themes && !theme.empty() && isCarouselNameResolvable(name)) url = themes->assetURL(name, theme);
                // A repeated name ends with the result of its last occurrence.
                if (url) {
                    found[name] = std::move(*url);
                } else {
                    found.erase(name);
                }
            }
            return found;
        },
        [this](std::map<std::string, Path> found) {
            carouselURLs_ = std::move(found);
            Q_EMIT carouselURLsChanged();
        });
}

}  // namespace mevo
