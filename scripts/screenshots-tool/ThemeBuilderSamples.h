#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "models/themebuilder/ThemeBuilderSection.h"
#include "ui/common/ViewContext.h"
#include "ui/pane/PaneContext.h"

namespace mevo::screenshots {

// The Theme Builder tab on the sample core's themes (a preset theme stored first when there is
// none), showing Colors.
std::unique_ptr<QWidget> themeBuilderTabWithThemes(const ViewContext& context);
// A pane context whose theme store, in `folder` beside the sample one, holds no theme; none
// without a sample store.
std::optional<PaneContext> withEmptyThemeStore(const ViewContext& context, const char* folder);
// The tab over a theme store that holds no theme.
std::unique_ptr<QWidget> themeBuilderTabEmpty(const ViewContext& context);

// One package section of the theme editor over three sample packages in the sample catalog
// and a bundle, with a few rules, add-ons and a nudge set.
std::unique_ptr<QWidget> packageSectionSample(const ViewContext& context, ThemeBuilderSection section);
// The editor's Media & Artwork section of a theme with four slot images, a video and three
// carousel images.
std::unique_ptr<QWidget> mediaArtworkSample(const ViewContext& context);

// Colors with a contrast problem and a split hint, or Copy & Text with two headings set.
std::unique_ptr<QWidget> lookSectionSample(const ViewContext& context, ThemeBuilderSection section);

// One section of the editor over the stored theme `theme`, with the sample packages.
std::unique_ptr<QWidget> editorSectionSample(const ViewContext& context, ThemeBuilderSection section,
                                             const std::string& theme);

// The sample packages and the sample theme ("PackageSample") of packageSectionSample, stored
// once; false without a theme store or catalog.
bool preparePackageSample(const ViewContext& context);

}  // namespace mevo::screenshots
