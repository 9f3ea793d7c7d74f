#pragma once

#include <QObject>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "models/ThemeImageSlot.h"
#include "ui/common/BackgroundTask.h"

namespace mevo {

class ThemeBuilderViewModel;
class ThemeService;

// Where the selected theme's slot images, package graphics and carousel files are on disk,
// for the sections to show. Each map is refilled whole by its reload, which runs on start()
// and again whenever a value it depends on changes. Only the newest run of a reload stores
// its maps: an older run finishing last would otherwise show the previous theme's files.
class EditorUrlCaches : public QObject {
    Q_OBJECT

public:
    using Path = std::filesystem::path;

    EditorUrlCaches(ThemeBuilderViewModel& model, std::shared_ptr<ThemeService> themes, BackgroundTask& tasks,
                    QObject* parent = nullptr);

    // Runs both reloads now and from here on whenever their watched values change.
    void start();

    const std::map<ThemeImageSlot, Path>& imageURLs() const { return imageURLs_; }
    const std::map<std::string, Path>& packageGraphicURLs() const { return packageGraphicURLs_; }
    const std::map<std::string, Path>& carouselURLs() const { return carouselURLs_; }

    // A carousel name never looked up: one holding "/" or "..".
    static bool isCarouselNameResolvable(const std::string& name);

Q_SIGNALS:
    void imageURLsChanged();
    void packageGraphicURLsChanged();
    void carouselURLsChanged();

private:
    // What the image reload depends on, compared by value.
    struct ImageInputs {
        std::optional<std::string> selectedName;
        std::optional<std::string> splash, logo, watermark, nudge;
        std::optional<std::map<std::string, std::string>> packageGraphics;
        bool operator==(const ImageInputs&) const = default;
    };
    ImageInputs imageInputs() const;
    struct CarouselInputs {
        std::optional<std::string> selectedName;
        std::vector<std::string> names;
        bool operator==(const CarouselInputs&) const = default;
    };
    void watch();

    void reloadImageURLs();
    void reloadCarouselURLs();
    // One run's steps: the slots from `index` on, then the package graphics.
    void lookUpSlot(std::uint64_t run, std::size_t index, std::shared_ptr<std::map<ThemeImageSlot, Path>> found);
    void lookUpGraphic(std::uint64_t run, std::vector<std::string> plus, std::size_t index,
                       std::shared_ptr<std::map<std::string, Path>> found);

    ThemeBuilderViewModel& model_;
    std::shared_ptr<ThemeService> themes_;
    BackgroundTask& tasks_;
    bool started_ = false;
    std::optional<ImageInputs> imageInputs_;
    std::optional<CarouselInputs> carouselInputs_;
    TaskGeneration imageRuns_;
    TaskGeneration carouselRuns_;

    std::map<ThemeImageSlot, Path> imageURLs_;
    std::map<std::string, Path> packageGraphicURLs_;
    std::map<std::string, Path> carouselURLs_;
};

}  // namespace mevo
