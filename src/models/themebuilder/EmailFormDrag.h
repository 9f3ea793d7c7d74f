#pragma once

#include <optional>
#include <string>

#include "models/Theme.h"

// Where the marketing prompt's e-mail form sits on the 1920 x 1080 kiosk screen and how a
// pointer drag in the builder's preview moves it. All lengths are design units unless named
// preview points.
namespace mevo::themebuilder {

inline constexpr double kEmailFormTop = 94;      // the top bar's height
inline constexpr double kEmailFormSpan = 986;    // the screen below the top bar
inline constexpr double kEmailFormHeight = 70;
inline constexpr double kEmailFormMinY = 0.1;
inline constexpr double kEmailFormMaxY = 0.7;
// A press that moves no further than this (preview points) is a click, not a drag.
inline constexpr double kEmailFormDragThreshold = 4;

struct FormPosition {
    double x = 0;
    double y = 0;
    bool operator==(const FormPosition&) const = default;
};

// The theme's stored placement, its defaults filled in. Stored values outside the drag's
// ranges are kept: only a drag clamps.
struct EmailFormRest {
    FormPosition position{0.5, 0.42};
    double width = 800;
    // The free horizontal range X is a fraction of; zero or less for a form as wide as the screen.
    double range() const;
};
EmailFormRest emailFormRest(const Theme& theme);

struct DesignBox {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const DesignBox&) const = default;
};
// The form's frame at a position.
DesignBox emailFormBox(const EmailFormRest& rest, const FormPosition& position);

// The position after moving the pointer (tx, ty) preview points from the press, at preview
// scale `scale`, clamped to the screen.
FormPosition draggedPosition(const EmailFormRest& start, double tx, double ty, double scale);

// "X:58%  Y:42%".
std::string positionReadout(const FormPosition& position);

// A drag of the form: the press, then movements, then the release. The resting placement is
// taken at the press, since the theme does not change while dragging.
struct EmailFormDrag {
    void press(double pointerX, double pointerY, const EmailFormRest& rest);
    // Follows the pointer once it has left the press by more than the threshold; false when
    // nothing changed (no press, or still within the threshold).
    bool move(double pointerX, double pointerY, double scale);
    // The position to report when a drag ends here (a missing value is the resting one);
    // nothing for a click or without a press. Returns to idle either way.
    std::optional<FormPosition> release();
    // Back to idle without reporting anything.
    void cancel();
    bool pressed() const { return start.has_value(); }

    // The preview's view state: the dragged position and whether a drag is under way.
    std::optional<double> x;
    std::optional<double> y;
    bool dragging = false;

private:
    struct Press {
        double pointerX;
        double pointerY;
        EmailFormRest rest;
    };
    std::optional<Press> start;
};

}  // namespace mevo::themebuilder
