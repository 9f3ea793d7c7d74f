/*
 * Shows a static notice in place of a styling pane and takes requests to open a screen from the
 * model. A request is picked up at once while the widget is visible, otherwise when it is next
 * shown.
 */
#include "ui/themebuilder/AdvancedThemeBuilderPlaceholder.h"

#include <QShowEvent>
#include <QVBoxLayout>

#include "ui/common/ContentUnavailable.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"

namespace mevo {

AdvancedThemeBuilderPlaceholder::AdvancedThemeBuilderPlaceholder(ThemeBuilderViewModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName("AdvancedThemeBuilderPlaceholder");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new ContentUnavailable("paintbrush", tr("Styling"),
                                             tr("Per-screen artwork for this theme."), this));
    connect(&model_, &ThemeBuilderViewModel::requestedStylingScreenKeyChanged, this, [this] {
        // While hidden, the request stays in the model for showEvent() to find.
        if (isVisible()) takeRequest();
    });
}

void AdvancedThemeBuilderPlaceholder::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    takeRequest();
}

void AdvancedThemeBuilderPlaceholder::takeRequest() {
    const auto key = model_.requestedStylingScreenKey();
    if (!key) return;
    setProperty("openedScreen", QString::fromStdString(*key));
    // Clearing the key makes each request count once; a further call finds none and returns.
    model_.setRequestedStylingScreenKey(std::nullopt);
}

}  // namespace mevo
