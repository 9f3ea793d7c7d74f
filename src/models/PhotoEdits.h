#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace mevo {

// A guest's adjustments of one photo. A value built in-process without arguments holds the
// neutral values (a reprint, the "was anything edited" test); reading from JSON never fills
// them: all 18 keys are required.
struct PhotoEdits {
    double exposure = 0;
    double sharpness = 0.4;
    double sepia = 1.0;
    double highlights = 1.0;
    double shadows = 0;
    double red = 1.0;
    double green = 1.0;
    double blue = 1.0;
    double hue = 0;
    double saturation = 1.0;
    double brightness = 0;
    double contrast = 1.0;
    double gamma = 1.0;
    double shiftX = 0;
    double shiftY = 0;
    double zoom = 1.0;
    double rotation = 0;
    std::string photoEffect = "none";

    static PhotoEdits fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const PhotoEdits&) const = default;
};

}  // namespace mevo
