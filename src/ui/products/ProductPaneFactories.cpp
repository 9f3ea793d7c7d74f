/*
 * Chooses the widget for each of the two product sections: the real pane if there is a theme
 * service, otherwise a page with one line asking for folder access. The pane needs a theme
 * service, so each factory checks for it before building one.
 */
#include "ui/products/ProductPaneFactories.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/common/PaneWidgets.h"
#include "ui/products/ProductAddonsPane.h"
#include "ui/products/ProductPackagesPane.h"

namespace mevo {
namespace {

// No theme store without the kiosk folder: one secondary line in the middle of the pane.
std::unique_ptr<QWidget> kioskFolderCallout(const char* name, const char* what) {
    auto pane = std::make_unique<QWidget>();
    pane->setObjectName(name);
    // The layout and the label become Qt children of the pane, so the returned pointer owns them
    // all.
    auto* column = new QVBoxLayout(pane.get());
    auto* callout = secondaryText("kioskFolderCallout", translatedTitle(what), pane.get());
    callout->setAlignment(Qt::AlignCenter);
    column->addWidget(callout, 1, Qt::AlignCenter);
    return pane;
}

}  // namespace

// The pane gets no parent and the default notice timings; the caller owns it through the returned
// pointer.
std::unique_ptr<QWidget> makeProductAddonsPane(const PaneContext& context) {
    if (context.services.themes) return std::make_unique<ProductAddonsPane>(context);
    return kioskFolderCallout("addonsUnavailable",
                              "Grant access to the Kiosk folder in Settings \u2192 General to manage add-ons.");
}

std::unique_ptr<QWidget> makeProductPackagesPane(const PaneContext& context) {
    if (context.services.themes) return std::make_unique<ProductPackagesPane>(context);
    return kioskFolderCallout("packagesUnavailable",
                              "Grant access to the Kiosk folder in Settings \u2192 General to manage packages.");
}

}  // namespace mevo
