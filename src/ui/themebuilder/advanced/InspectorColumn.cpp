/*
 * Shows the panel that fits the builder's current selection inside a scroll area. Each call of
 * showSelection reads the selection, has a factory from the inspector panels build the widget, and
 * swaps it in for the old content. The builder must call it again after the selection changes,
 * since nothing here watches for that.
 */
#include "ui/themebuilder/advanced/InspectorColumn.h"

#include <QLabel>
#include <QVBoxLayout>

#include "models/ScreenArtworkCatalog.h"
#include "ui/common/AccessibleTextRole.h"
#include "ui/common/PaneWidgets.h"
#include "ui/themebuilder/CaptionText.h"
#include "ui/themebuilder/advanced/AdvancedThemeBuilder.h"
#include "ui/themebuilder/advanced/InspectorPanels.h"

namespace mevo {

InspectorColumn::InspectorColumn(AdvancedThemeBuilder& builder, QWidget* parent)
    : QScrollArea(parent), builder_(builder) {
    setObjectName("inspectorColumn");
    // A Tab stop of its own (it scrolls): named for what it holds.
    setAccessibleName(tr("Inspector"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    // Reads the builder's selection straight away, so that must already be set up when the column
    // is constructed.
    showSelection();
}

void InspectorColumn::showSelection() {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(14);
    const auto& selection = builder_.selection();
    QWidget* shown = nullptr;
    if (const auto& section = selection.section()) {
        const auto& panels = settingsPanels();
        // A section key without a panel leaves shown null and ends in the empty state; the slot is
        // not tried in its place.
        if (const auto found = panels.find(*section); found != panels.end()) shown = found->second(builder_, content);
    } else if (const auto& slot = selection.slot()) {
        if (const auto& inspector = elementInspector()) {
            shown = inspector(builder_, content);
        } else {
            auto* title = new QLabel(QString::fromStdString(ScreenArtworkCatalog::slotLabel(*slot)), content);
            title->setObjectName("inspectorTitle");
            markAsHeading(*title);
            // Keeps a label with characters such as < from being read as rich text.
            title->setTextFormat(Qt::PlainText);
            title->setWordWrap(true);
            title->setFont(scaledFont(title->font(), 1.1, QFont::DemiBold));
            shown = title;
        }
    }
    panel_ = shown ? shown : emptyState(content);
    column->addWidget(panel_);
    // Holds a short panel at the top when the column is taller than it.
    column->addStretch(1);
    // The old panel may be the sender of what changed the selection.
    if (auto* old = takeWidget()) old->deleteLater();
    setWidget(content);
}

QWidget* InspectorColumn::emptyState(QWidget* parent) const {
    auto* state = new QWidget(parent);
    state->setObjectName("inspectorEmptyState");
    auto* column = new QVBoxLayout(state);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* headline = new QLabel(tr("No element selected"), state);
    headline->setObjectName("emptyHeadline");
    headline->setFont(scaledFont(headline->font(), 1.1, QFont::DemiBold));
    column->addWidget(headline);
    column->addWidget(captionText(
        tr("Select an element from the list on the left, or click any element on the preview."), TextTone::secondary,
        state));
    return state;
}

}  // namespace mevo
