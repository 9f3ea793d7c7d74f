/*
 * Turns the edits of one image into a serialized property list. editDescription gets the crop
 * window from cropFor and the filter settings from filtersFor, then stores both with the rotation
 * under a key made from the template and layer names. The image and frame sizes affect the crop
 * alone. hasEdits stands apart: it compares the raw values with fixed baselines and builds
 * nothing.
 */
#include <cstdio>

#include "platform/Log.h"
#include "platform/PropertyList.h"
#include "services/jobs/DecimalText.h"
#include "services/jobs/JobImageWriter.h"

namespace mevo {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kSharpenRadius = 1.69;

struct Crop {
    double baseWidth = 1;
    double baseHeight = 1;
    double zoom = 1;
    double x = 0;
    double y = 0;
    double width = 1;
    double height = 1;
};

// The base is the largest rectangle of the frame's shape that fits the image, in fractions
// of the image (1 by 1 when any size is unknown); the window is the base zoomed in, moved by
// the shifts in multiples of its own size and held inside the image.
Crop cropFor(const PhotoEdits& edits, double imageWidth, double imageHeight, double frameWidth, double frameHeight) {
    // The defaults describe the whole image, which is what remains when a size is unknown and
    // there is no zoom or shift.
    Crop crop;
    // Written as "greater than 0" so that NaN also counts as unknown.
    if (imageWidth > 0 && imageHeight > 0 && frameWidth > 0 && frameHeight > 0) {
        const double imageAspect = imageWidth / imageHeight;
        const double frameAspect = frameWidth / frameHeight;
        // One side stays at 1 and the other shrinks. A 6000 by 4000 image in a square frame has
        // aspects 1.5 and 1, so the base is 0.667 wide and 1 high.
        if (imageAspect > frameAspect) crop.baseWidth = frameAspect / imageAspect;
        else crop.baseHeight = imageAspect / frameAspect;
    }
    // A zoom of 1 or less, or NaN, counts as 1, so the window never grows beyond the base and the
    // divisions below never meet a zero.
    crop.zoom = edits.zoom > 1 ? edits.zoom : 1;
    crop.width = crop.baseWidth / crop.zoom;
    crop.height = crop.baseHeight / crop.zoom;
    const auto origin = [](double size, double shift) {
        // A positive shift moves the window towards 0. With size 0.5, no shift gives 0.25, a shift
        // of 0.2 gives 0.15, and a shift of 1 gives -0.25, which is then held at 0.
        double value = 0.5 - size / 2 - shift * size;
        if (value > 1 - size) value = 1 - size;
        if (value < 0) value = 0;
        return value;
    };
    crop.x = origin(crop.width, edits.shiftX);
    crop.y = origin(crop.height, edits.shiftY);
    return crop;
}

// Used for the log line. A number too long for the buffer is cut short by snprintf, which still
// ends the text with a zero byte.
std::string fixedDecimals(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// A filter whose values would change nothing is left out of the dictionary. Filters with several
// inputs are written whole as soon as one input differs, so the reader gets a full set.
plist::Dictionary filtersFor(const PhotoEdits& e) {
    plist::Dictionary filters;
    if (e.gamma != 1) filters["CIGammaAdjust"] = plist::Dictionary{{"inputPower", e.gamma}};
    if (e.sepia > 0) filters["CISepiaTone"] = plist::Dictionary{{"inputIntensity", e.sepia}};
    if (e.sharpness > 0) {
        filters["CISharpenLuminance"] =
            plist::Dictionary{{"inputSharpness", e.sharpness}, {"inputRadius", kSharpenRadius}};
    }
    if (e.exposure != 0) filters["CIExposureAdjust"] = plist::Dictionary{{"inputEV", e.exposure}};
    // The vectors are texts, not numbers. With red at 1.2 and the others at 1, the rows are "[1.2
    // 0 0 0]", "[0 1.0 0 0]" and "[0 0 1.0 0]".
    if (e.red != 1 || e.green != 1 || e.blue != 1) {
        filters["CIColorMatrix"] = plist::Dictionary{
            {"inputRVector", "[" + shortestDecimalText(e.red) + " 0 0 0]"},
            {"inputGVector", "[0 " + shortestDecimalText(e.green) + " 0 0]"},
            {"inputBVector", "[0 0 " + shortestDecimalText(e.blue) + " 0]"},
            {"inputAVector", "[0 0 0 1]"},
            {"inputBiasVector", "[0 0 0 0]"},
        };
    }
    if (e.highlights != 1 || e.shadows != 0) {
        filters["CIHighlightShadowAdjust"] = plist::Dictionary{
            {"inputHighlightAmount", e.highlights}, {"inputShadowAmount", e.shadows}, {"inputRadius", 0.0}};
    }
    // Degrees become radians with the sign kept, unlike the rotation in editDescription.
    if (e.hue != 0) filters["CIHueAdjust"] = plist::Dictionary{{"inputAngle", e.hue * kPi / 180}};
    if (e.contrast != 1 || e.saturation != 1 || e.brightness != 0) {
        filters["CIColorControls"] = plist::Dictionary{
            {"inputContrast", e.contrast}, {"inputSaturation", e.saturation}, {"inputBrightness", e.brightness}};
    }
    return filters;
}

}  // namespace

bool JobImageWriter::hasEdits(const PhotoEdits& e) {
    // `!=` is true for NaN, so a value that is no number counts as an edit.
    return e.exposure != 0 || e.sharpness != 0.4 || e.sepia != 1 || e.highlights != 1 || e.shadows != 0 ||
           e.red != 1 || e.green != 1 || e.blue != 1 || e.hue != 0 || e.saturation != 1 || e.brightness != 0 ||
           e.contrast != 1 || e.gamma != 1 || e.shiftX != 0 || e.shiftY != 0 || e.zoom != 1 || e.rotation != 0;
}

std::string JobImageWriter::editDescription(const PhotoEdits& edits, const std::string& templateName,
                                            const std::string& layerName, double imageWidth, double imageHeight,
                                            double frameWidth, double frameHeight) {
    const std::string layerKey = templateName + "." + layerName + ".(null)";
    // Degrees become radians with the sign turned: 90 gives about -1.5708. Zero is handled apart
    // because 0 divided by -180 would give a negative zero.
    const double rotation = edits.rotation != 0 ? edits.rotation * kPi / -180 : 0.0;

    const Crop crop = cropFor(edits, imageWidth, imageHeight, frameWidth, frameHeight);
    // Origin first, then size, as fractions of the image. An unzoomed, unshifted image of the
    // frame's own shape gives "{{0.0, 0.0}, {1.0, 1.0}}".
    const std::string cropText = "{{" + shortestDecimalText(crop.x) + ", " + shortestDecimalText(crop.y) + "}, {" +
                                 shortestDecimalText(crop.width) + ", " + shortestDecimalText(crop.height) + "}}";
    logInfo("XMP crop=" + cropText + " (baseCrop=" + fixedDecimals("%.3f", crop.baseWidth) + "x" +
            fixedDecimals("%.3f", crop.baseHeight) + ", zoom=" + fixedDecimals("%.2f", crop.zoom) +
            ", shift=" + fixedDecimals("%.3f", edits.shiftX) + "," + fixedDecimals("%.3f", edits.shiftY) + ")");

    // The outer filters entry stays empty; the edits belong to the layer's own entry.
    const plist::Value description = plist::Dictionary{
        {"filters", plist::Dictionary{}},
        {layerKey, plist::Dictionary{{"filters", filtersFor(edits)}, {"rotation", rotation}, {"crop", cropText}}},
    };
    // The binary form is preferred and XML is the second choice. An empty result means that
    // neither could be made.
    if (auto binary = plist::toBinary(description)) return *binary;
    if (auto xml = plist::toXml(description)) return *xml;
    return {};
}

}  // namespace mevo
