#pragma once

#include <QObject>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "models/themebuilder/BuilderSelection.h"
#include "ui/common/BackgroundTask.h"

namespace mevo {

class ThemeBuilderViewModel;

// The advanced builder's two artwork loads: the files the canvas draws for the screen in the
// preview language, and the selected element's file in the inspector language with the
// thumbnails of its library assets. Each starts again only when its key changes; a result
// of an older start, or one arriving after the builder went, is dropped.
class BuilderArtworkLoads : public QObject {
    Q_OBJECT

public:
    using Files = std::map<std::string, std::filesystem::path>;

    BuilderArtworkLoads(ThemeBuilderViewModel& model, BackgroundTask& tasks, QObject* parent = nullptr);

    // Starts each load whose key differs from its last start.
    void refresh(const themebuilder::BuilderSelection& selection);

    const Files& slotURLs() const { return slotURLs_; }
    const std::optional<std::filesystem::path>& inspectorCurrentURL() const { return inspectorCurrentURL_; }
    // By asset id.
    const Files& assetThumbURLs() const { return assetThumbURLs_; }

Q_SIGNALS:
    void canvasLoaded();
    void inspectorLoaded();

private:
    void loadCanvas(const themebuilder::BuilderSelection& selection);
    void loadInspector(const themebuilder::BuilderSelection& selection);

    ThemeBuilderViewModel& model_;
    BackgroundTask& tasks_;
    std::optional<std::string> canvasKey_;
    std::optional<std::string> inspectorKey_;
    TaskGeneration canvasGeneration_;
    TaskGeneration inspectorGeneration_;
    TaskGeneration thumbGeneration_;
    Files slotURLs_;
    std::optional<std::filesystem::path> inspectorCurrentURL_;
    Files assetThumbURLs_;
};

}  // namespace mevo
