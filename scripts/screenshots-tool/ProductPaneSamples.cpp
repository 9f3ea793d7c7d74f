/*
 * Opens the product add-ons and packages panes in chosen states for screenshots. Most of them run
 * over a prepared package theme, and one runs over an empty theme store. Settings that a pane
 * displays are written before it is built, and a theme is selected before the section is chosen.
 */
#include "ProductPaneSamples.h"

#include <QCoreApplication>
#include <QFuture>

#include "SampleWaits.h"
#include "ThemeBuilderSamples.h"
#include "server/ServiceSet.h"
#include "state/AppSettings.h"
#include "ui/products/ProductAddonsPane.h"
#include "ui/products/ProductPackagesPane.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"

namespace mevo::screenshots {
namespace {

// A pane on the sample theme, showing `section`.
template <typename Pane, typename Section>
std::unique_ptr<QWidget> onSampleTheme(const ViewContext& context, Section section) {
    // Null when the sample theme could not be prepared, which the two callers pass on.
    if (!preparePackageSample(context)) return nullptr;
    auto pane = std::make_unique<Pane>(PaneContext::from(context));
    // Selected before it appears, so its first load keeps this theme.
    settle(pane->model().select("PackageSample"));
    pane->choose(section);
    return pane;
}

}  // namespace

std::unique_ptr<QWidget> productAddonsFleet(const ViewContext& context) {
    if (!preparePackageSample(context)) return nullptr;
    // P810 and DD1 stand for known packages, while 9999 matches none and shows how an unknown code
    // is listed.
    context.services->settings->setAddonPlusText("P810, DD1, 9999");
    return std::make_unique<ProductAddonsPane>(PaneContext::from(context));
}

std::unique_ptr<QWidget> productAddonsNudge(const ViewContext& context) {
    return onSampleTheme<ProductAddonsPane>(context, AddonsSubSection::nudge);
}

std::unique_ptr<QWidget> productPackagesDigitalInfo(const ViewContext& context) {
    // Stored before the pane is built so that DD1 appears ticked.
    context.services->settings->setDigitalPluText("DD1");
    return onSampleTheme<ProductPackagesPane>(context, PackagesSubSection::digitalInfo);
}

std::unique_ptr<QWidget> productAddonsNoThemes(const ViewContext& context) {
    const auto pane = withEmptyThemeStore(context, "EmptyProductSample");
    if (!pane) return nullptr;
    // Uses the context returned for the empty store, not the caller's, which would bring the real
    // themes back.
    auto view = std::make_unique<ProductAddonsPane>(*pane);
    view->choose(AddonsSubSection::addons);
    return view;
}

}  // namespace mevo::screenshots
