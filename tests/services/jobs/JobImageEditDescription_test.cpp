/*
 * Checks the edit description of a job image, a property list that holds the filters, the rotation
 * and the crop for one layer of a template. The helpers build on each other: one creates the
 * description and parses it back, one picks out the layer and one reads its crop text. The tests
 * then cover when a photo counts as edited, which filters the values select, how the crop window
 * is computed and what is logged about it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/PropertyList.h"
#include "services/jobs/JobImageWriter.h"
#include "support/LogCapture.h"

namespace mevo {
namespace {

constexpr double kPi = 3.141592653589793;

// With the default sizes the photo has a shape of 4:3 and the frame one of 7:5, so the crop always
// trims a little of the height.
plist::Value descriptionOf(const PhotoEdits& edits, double imageWidth = 4000, double imageHeight = 3000,
                           double frameWidth = 2100, double frameHeight = 1500) {
    const std::string bytes =
        JobImageWriter::editDescription(edits, "4x6 Portrait.xml", "image1", imageWidth, imageHeight, frameWidth, frameHeight);
    // A binary property list starts with these eight bytes; an XML one would fail here.
    EXPECT_EQ(bytes.substr(0, 8), "bplist00");
    const auto value = plist::parse(bytes);
    EXPECT_TRUE(value.has_value());
    // A function that returns a value cannot use ASSERT, so a failed parse is reported above and
    // an empty value is returned.
    return value ? *value : plist::Value{};
}

// The result points into the description, so the caller has to keep that alive while using it. The
// fallback is static for the same reason: the reference stays valid after the return.
const plist::Value& layerOf(const plist::Value& description) {
    static const plist::Value none;
    const auto* layer = description.member("4x6 Portrait.xml.image1.(null)");
    return layer ? *layer : none;
}

std::string cropOf(const PhotoEdits& edits, double imageWidth, double imageHeight, double frameWidth,
                   double frameHeight) {
    const auto description = descriptionOf(edits, imageWidth, imageHeight, frameWidth, frameHeight);
    const auto* crop = layerOf(description).member("crop");
    return crop && crop->string() ? *crop->string() : "<no crop>";
}

// The photo effect is text and does not count as an edit. For sharpness and sepia, setting 0 is a
// change, since their neutral values are not 0. NaN differs from every number, so it counts as an
// edit too.
TEST(JobImageEditDescriptionTest, HasEditsComparesTheSeventeenNumbers) {
    EXPECT_FALSE(JobImageWriter::hasEdits(PhotoEdits{}));
    PhotoEdits effectOnly;
    effectOnly.photoEffect = "sepia";
    EXPECT_FALSE(JobImageWriter::hasEdits(effectOnly));

    const std::pair<const char*, std::function<void(PhotoEdits&)>> changes[] = {
        {"exposure", [](PhotoEdits& e) { e.exposure = 0.1; }},     {"sharpness", [](PhotoEdits& e) { e.sharpness = 0; }},
        {"sepia", [](PhotoEdits& e) { e.sepia = 0; }},             {"highlights", [](PhotoEdits& e) { e.highlights = 0.9; }},
        {"shadows", [](PhotoEdits& e) { e.shadows = 0.2; }},       {"red", [](PhotoEdits& e) { e.red = 1.2; }},
        {"green", [](PhotoEdits& e) { e.green = 0.8; }},           {"blue", [](PhotoEdits& e) { e.blue = 1.1; }},
        {"hue", [](PhotoEdits& e) { e.hue = 10; }},                {"saturation", [](PhotoEdits& e) { e.saturation = 0; }},
        {"brightness", [](PhotoEdits& e) { e.brightness = -0.1; }}, {"contrast", [](PhotoEdits& e) { e.contrast = 1.1; }},
        {"gamma", [](PhotoEdits& e) { e.gamma = 0.9; }},           {"shiftX", [](PhotoEdits& e) { e.shiftX = 0.01; }},
        {"shiftY", [](PhotoEdits& e) { e.shiftY = -0.01; }},       {"zoom", [](PhotoEdits& e) { e.zoom = 0.5; }},
        {"rotation", [](PhotoEdits& e) { e.rotation = 90; }},
        {"not a number", [](PhotoEdits& e) { e.gamma = std::numeric_limits<double>::quiet_NaN(); }},
    };
    for (const auto& [name, change] : changes) {
        PhotoEdits edits;
        change(edits);
        EXPECT_TRUE(JobImageWriter::hasEdits(edits)) << name;
    }
}

// Untouched values still select two filters, sepia at 1.0 and sharpening at 0.4, so even a photo
// that was only turned gets them.
TEST(JobImageEditDescriptionTest, RotationAloneKeepsTheFiltersTheNeutralValuesSelect) {
    PhotoEdits edits;
    edits.rotation = 90;
    const auto description = descriptionOf(edits);
    ASSERT_NE(description.dictionary(), nullptr);
    EXPECT_EQ(description.dictionary()->size(), 2u);
    EXPECT_EQ(*description.member("filters"), plist::Value(plist::Dictionary{}));

    // The angle changes from degrees to radians and flips its sign: 90 becomes minus half of pi.
    // The photo's shape is 1.333 and the frame's 1.4, so the full width is used with 1.333 / 1.4 =
    // 0.952 of the height, and the rest is split evenly above and below.
    const plist::Value expectedLayer = plist::Dictionary{
        {"filters", plist::Dictionary{
                        {"CISepiaTone", plist::Dictionary{{"inputIntensity", 1.0}}},
                        {"CISharpenLuminance", plist::Dictionary{{"inputSharpness", 0.4}, {"inputRadius", 1.69}}},
                    }},
        {"rotation", -kPi / 2},
        {"crop", "{{0.0, 0.02380952380952378}, {1.0, 0.9523809523809524}}"},
    };
    EXPECT_EQ(layerOf(description), expectedLayer);

    // With both at 0 no filter is left, but the layer keeps an empty filters entry.
    edits.sepia = 0;
    edits.sharpness = 0;
    EXPECT_EQ(*layerOf(descriptionOf(edits)).member("filters"), plist::Value(plist::Dictionary{}));
    edits.rotation = -45;
    EXPECT_EQ(*layerOf(descriptionOf(edits)).member("rotation"), plist::Value(kPi / 4));
}

TEST(JobImageEditDescriptionTest, FilterRules) {
    struct Case {
        const char* name;
        std::function<void(PhotoEdits&)> change;
        const char* filter;
        plist::Dictionary parameters;
    };
    // Some filters serve several values, and changing one of them writes the whole filter with the
    // others at neutral. A change of red alone gives all the rows of the matrix, and shadows and
    // highlights appear together. The channel factors are written as decimal text, so an unchanged
    // one reads "1.0" while the fixed places read "0". The hue turns from degrees into radians,
    // 180 into pi.
    const Case cases[] = {
        {"gamma", [](PhotoEdits& e) { e.gamma = 2.2; }, "CIGammaAdjust", {{"inputPower", 2.2}}},
        {"exposure", [](PhotoEdits& e) { e.exposure = -0.5; }, "CIExposureAdjust", {{"inputEV", -0.5}}},
        {"hue", [](PhotoEdits& e) { e.hue = 180; }, "CIHueAdjust", {{"inputAngle", kPi}}},
        {"red", [](PhotoEdits& e) { e.red = 1.2; }, "CIColorMatrix",
         {{"inputRVector", "[1.2 0 0 0]"}, {"inputGVector", "[0 1.0 0 0]"}, {"inputBVector", "[0 0 1.0 0]"},
          {"inputAVector", "[0 0 0 1]"}, {"inputBiasVector", "[0 0 0 0]"}}},
        {"tiny blue", [](PhotoEdits& e) { e.blue = 1e-05; }, "CIColorMatrix",
         {{"inputRVector", "[1.0 0 0 0]"}, {"inputGVector", "[0 1.0 0 0]"}, {"inputBVector", "[0 0 1e-05 0]"},
          {"inputAVector", "[0 0 0 1]"}, {"inputBiasVector", "[0 0 0 0]"}}},
        {"shadows", [](PhotoEdits& e) { e.shadows = 0.3; }, "CIHighlightShadowAdjust",
         {{"inputHighlightAmount", 1.0}, {"inputShadowAmount", 0.3}, {"inputRadius", 0.0}}},
        {"highlights", [](PhotoEdits& e) { e.highlights = 0.7; }, "CIHighlightShadowAdjust",
         {{"inputHighlightAmount", 0.7}, {"inputShadowAmount", 0.0}, {"inputRadius", 0.0}}},
        {"brightness", [](PhotoEdits& e) { e.brightness = 0.1; }, "CIColorControls",
         {{"inputContrast", 1.0}, {"inputSaturation", 1.0}, {"inputBrightness", 0.1}}},
        {"saturation", [](PhotoEdits& e) { e.saturation = 0.0; }, "CIColorControls",
         {{"inputContrast", 1.0}, {"inputSaturation", 0.0}, {"inputBrightness", 0.0}}},
        {"sepia", [](PhotoEdits& e) { e.sepia = 0.25; }, "CISepiaTone", {{"inputIntensity", 0.25}}},
    };
    for (const auto& c : cases) {
        PhotoEdits edits;
        // Sepia and sharpness would add their filters to each case, so they are switched off
        // before the change under test is made.
        edits.sepia = 0;
        edits.sharpness = 0;
        c.change(edits);
        const plist::Value expected = plist::Dictionary{{c.filter, c.parameters}};
        EXPECT_EQ(*layerOf(descriptionOf(edits)).member("filters"), expected) << c.name;
    }

    // Every filter at once; neutral values add nothing of their own.
    PhotoEdits all;
    all.gamma = 0.8;
    all.exposure = 1;
    all.red = 0.5;
    all.shadows = 0.1;
    all.hue = 90;
    all.contrast = 1.2;
    const auto description = descriptionOf(all);
    const auto* filters = layerOf(description).member("filters");
    ASSERT_NE(filters, nullptr);
    // Six filters come from the values set here, and sepia and sharpening make it eight because
    // they were left at neutral.
    EXPECT_EQ(filters->dictionary()->size(), 8u);
    EXPECT_EQ(*filters->member("CIHueAdjust")->member("inputAngle"), plist::Value(kPi / 2));
    EXPECT_EQ(*filters->member("CIColorMatrix")->member("inputRVector"), plist::Value("[0.5 0 0 0]"));
    EXPECT_EQ(*filters->member("CIColorControls")->member("inputContrast"), plist::Value(1.2));
}

// The crop is given as {{x, y}, {width, height}} in fractions of the image. The window is the
// largest one with the frame's shape, divided by the zoom and centred; the shift then moves it,
// and it never leaves the image.
TEST(JobImageEditDescriptionTest, CropWindows) {
    struct Case {
        const char* name;
        double imageWidth, imageHeight, frameWidth, frameHeight;
        double zoom, shiftX, shiftY;
        const char* crop;
    };
    // For a 3000 by 2000 photo in a square frame the width is 1 / 1.5 = 0.667, and zoom 2 halves
    // the window to 0.333 by 0.5. In the small shift case a window of 0.5 starts at 0.25. The
    // shift of 0.5 takes off 0.5 * 0.5 = 0.25, giving x = 0, and the shift of -0.5 adds as much,
    // giving y = 0.5. Sizes that are zero, negative or not a number leave the whole image.
    const Case cases[] = {
        {"image wider in shape than frame", 4000, 3000, 2100, 1500, 1, 0, 0,
         "{{0.0, 0.02380952380952378}, {1.0, 0.9523809523809524}}"},
        {"portrait image in landscape frame", 3000, 4000, 1500, 1000, 1, 0, 0, "{{0.0, 0.25}, {1.0, 0.5}}"},
        {"wide image in square frame", 3000, 2000, 1500, 1500, 1, 0, 0,
         "{{0.16666666666666669, 0.0}, {0.6666666666666666, 1.0}}"},
        {"zoom 2", 3000, 2000, 1500, 1500, 2, 0, 0,
         "{{0.33333333333333337, 0.25}, {0.3333333333333333, 0.5}}"},
        {"zoom 0.5 counts as 1", 3000, 2000, 1500, 1500, 0.5, 0, 0,
         "{{0.16666666666666669, 0.0}, {0.6666666666666666, 1.0}}"},
        {"shift 10 stops at the edge", 3000, 2000, 1500, 1500, 2, 10, 10, "{{0.0, 0.0}, {0.3333333333333333, 0.5}}"},
        {"shift -10 stops at the far edge", 3000, 2000, 1500, 1500, 2, -10, -10,
         "{{0.6666666666666667, 0.5}, {0.3333333333333333, 0.5}}"},
        {"small shift moves by the window's size", 1000, 1000, 1000, 1000, 2, 0.5, -0.5,
         "{{0.0, 0.5}, {0.5, 0.5}}"},
        {"unknown image size", 0, 0, 2100, 1500, 1, 0, 0, "{{0.0, 0.0}, {1.0, 1.0}}"},
        {"unknown frame size", 4000, 3000, 0, -5, 1, 0, 0, "{{0.0, 0.0}, {1.0, 1.0}}"},
        {"frame size not a number", 4000, 3000, std::numeric_limits<double>::quiet_NaN(), 1500, 1, 0, 0,
         "{{0.0, 0.0}, {1.0, 1.0}}"},
        {"same shape", 2100, 1500, 2100, 1500, 1, 0, 0, "{{0.0, 0.0}, {1.0, 1.0}}"},
    };
    for (const auto& c : cases) {
        PhotoEdits edits;
        edits.zoom = c.zoom;
        edits.shiftX = c.shiftX;
        edits.shiftY = c.shiftY;
        // The text is compared in full, so a different order of the arithmetic that alters the
        // last digit fails here.
        EXPECT_EQ(cropOf(edits, c.imageWidth, c.imageHeight, c.frameWidth, c.frameHeight), c.crop) << c.name;
    }
}

TEST(JobImageEditDescriptionTest, CropIsLogged) {
    struct Case {
        double imageWidth, imageHeight, zoom, shiftX, shiftY;
        const char* line;
    };
    // The base crop is logged before the zoom is applied: 1.4 / 1.5 = 0.933 of the width stays
    // 0.933 at zoom 2.345. The zoom is shown as used, so 0.25 appears as 1.00, while the shift is
    // shown as sent, even where the window cannot move that far.
    const Case cases[] = {
        {4000, 3000, 1, 0, 0,
         "XMP crop={{0.0, 0.02380952380952378}, {1.0, 0.9523809523809524}} (baseCrop=1.000x0.952, zoom=1.00, "
         "shift=0.000,0.000)"},
        {4000, 3000, 0.25, 0.1234, -0.5,
         "(baseCrop=1.000x0.952, zoom=1.00, shift=0.123,-0.500)"},
        {3000, 2000, 2.345, 0, 0, "(baseCrop=0.933x1.000, zoom=2.35, shift=0.000,0.000)"},
    };
    for (const auto& c : cases) {
        PhotoEdits edits;
        edits.zoom = c.zoom;
        edits.shiftX = c.shiftX;
        edits.shiftY = c.shiftY;
        std::string logged;
        {
            // Failures print to standard output too, so they are checked once it is back.
            testing::LogCapture log;
            JobImageWriter::editDescription(edits, "t.xml", "image1", c.imageWidth, c.imageHeight, 2100, 1500);
            logged = log.text();
        }
        EXPECT_NE(logged.find(c.line), std::string::npos) << logged;
        // The first and the last match being the same place means the crop is not logged twice.
        EXPECT_EQ(logged.find("XMP crop="), logged.rfind("XMP crop=")) << logged;
    }
}

// The key follows the template name that was passed in. The image size of 0 by 0 shows that a
// description is still made when the size is unknown.
TEST(JobImageEditDescriptionTest, LayerKeyNamesTemplateAndLayer) {
    PhotoEdits edits;
    edits.hue = 1;
    const auto value = plist::parse(JobImageWriter::editDescription(edits, "template.xml", "image1", 0, 0, 2100, 1500));
    ASSERT_TRUE(value);
    EXPECT_NE(value->member("template.xml.image1.(null)"), nullptr);
    EXPECT_NE(value->member("filters"), nullptr);
}

}  // namespace
}  // namespace mevo
