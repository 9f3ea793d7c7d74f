/*
 * Converts between the theme's fractional form position and design units, and tracks a pointer
 * drag as a small state machine. press stores the pointer and resting placement, move works out
 * the dragged position from them, and release reports it and returns to idle.
 */
#include "models/themebuilder/EmailFormDrag.h"

#include <algorithm>
#include <cmath>

#include "models/themebuilder/PreviewSlotLayout.h"
#include "models/themebuilder/ValueLabels.h"

namespace mevo::themebuilder {

double EmailFormRest::range() const { return kDesignCanvasWidth - width; }

EmailFormRest emailFormRest(const Theme& theme) {
    EmailFormRest rest;
    rest.position = {theme.emailFormX.value_or(0.5), theme.emailFormY.value_or(0.42)};
    rest.width = theme.emailFormWidth.value_or(800);
    return rest;
}

// On the 1920-wide screen, width 800 leaves a range of 1120, so position (0.5, 0.42) puts the left
// edge at 560 and the top at 94 + 414.12 = 508.12.
DesignBox emailFormBox(const EmailFormRest& rest, const FormPosition& position) {
    return {rest.range() * position.x, kEmailFormTop + kEmailFormSpan * position.y, rest.width, kEmailFormHeight};
}

// Needs a scale above zero, which move checks. At scale 0.5, 100 points right is 200 units, so
// with a range of 1120 X goes from 0.5 to (200 + 560) / 1120, about 0.68.
FormPosition draggedPosition(const EmailFormRest& start, double tx, double ty, double scale) {
    const double range = start.range();
    const double x = range > 0 ? (tx / scale + start.position.x * range) / range : 0;
    const double y = (ty / scale + kEmailFormSpan * start.position.y) / kEmailFormSpan;
    return {std::clamp(x, 0.0, 1.0), std::clamp(y, kEmailFormMinY, kEmailFormMaxY)};
}

std::string positionReadout(const FormPosition& position) {
    return "X:" + percentLabel(position.x) + "  Y:" + percentLabel(position.y);
}

void EmailFormDrag::press(double pointerX, double pointerY, const EmailFormRest& rest) {
    cancel();
    start = Press{pointerX, pointerY, rest};
}

bool EmailFormDrag::move(double pointerX, double pointerY, double scale) {
    if (!start || scale <= 0) return false;
    const double tx = pointerX - start->pointerX;
    const double ty = pointerY - start->pointerY;
    // Tested only until the drag begins, so the form keeps following a pointer that comes back
    // near the press.
    if (!dragging && std::hypot(tx, ty) <= kEmailFormDragThreshold) return false;
    const auto position = draggedPosition(start->rest, tx, ty, scale);
    dragging = true;
    x = position.x;
    y = position.y;
    return true;
}

std::optional<FormPosition> EmailFormDrag::release() {
    std::optional<FormPosition> reported;
    if (start && dragging)
        reported = FormPosition{x.value_or(start->rest.position.x), y.value_or(start->rest.position.y)};
    cancel();
    return reported;
}

void EmailFormDrag::cancel() {
    start.reset();
    x.reset();
    y.reset();
    dragging = false;
}

}  // namespace mevo::themebuilder
