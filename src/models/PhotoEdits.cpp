/*
 * Converts a guest's photo adjustments to and from a flat JSON object. Both directions go through
 * every field, and a new adjustment has to be added to both, as well as to the struct, or it is
 * lost on the way.
 */
#include "models/PhotoEdits.h"

#include "models/WireRecord.h"

namespace mevo {

// Fields are set by name because seventeen doubles in a row would let a swapped pair in a
// positional list compile unnoticed. Numbers are taken as sent, with no range check here, so code
// that applies them must cope with values outside a slider's span.
PhotoEdits PhotoEdits::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    PhotoEdits edits;
    edits.exposure = in.required<double>("exposure");
    edits.sharpness = in.required<double>("sharpness");
    edits.sepia = in.required<double>("sepia");
    edits.highlights = in.required<double>("highlights");
    edits.shadows = in.required<double>("shadows");
    edits.red = in.required<double>("red");
    edits.green = in.required<double>("green");
    edits.blue = in.required<double>("blue");
    edits.hue = in.required<double>("hue");
    edits.saturation = in.required<double>("saturation");
    edits.brightness = in.required<double>("brightness");
    edits.contrast = in.required<double>("contrast");
    edits.gamma = in.required<double>("gamma");
    edits.shiftX = in.required<double>("shiftX");
    edits.shiftY = in.required<double>("shiftY");
    edits.zoom = in.required<double>("zoom");
    edits.rotation = in.required<double>("rotation");
    edits.photoEffect = in.required<std::string>("photoEffect");
    return edits;
}

// Neutral values are written too: leaving out an exposure of 0 would make the result unreadable to
// fromJson.
nlohmann::json PhotoEdits::toJson() const {
    return wire::ObjectWriter()
        .required("exposure", exposure)
        .required("sharpness", sharpness)
        .required("sepia", sepia)
        .required("highlights", highlights)
        .required("shadows", shadows)
        .required("red", red)
        .required("green", green)
        .required("blue", blue)
        .required("hue", hue)
        .required("saturation", saturation)
        .required("brightness", brightness)
        .required("contrast", contrast)
        .required("gamma", gamma)
        .required("shiftX", shiftX)
        .required("shiftY", shiftY)
        .required("zoom", zoom)
        .required("rotation", rotation)
        .required("photoEffect", photoEffect)
        .take();
}

}  // namespace mevo
