/*
 * Turns the end-of-session report and its nested entries into JSON objects and back. Each fromJson
 * wraps the object in a wire::ObjectReader and fills the struct through one braced list; each
 * toJson chains the same keys on a wire::ObjectWriter and ends with take(), which gives the
 * result. The two directions mirror each other key for key, so a key or field changed in one needs
 * the same change in the other. No state is kept between calls.
 */
#include "models/SessionSummaryPayload.h"

#include "models/WireRecord.h"

namespace mevo {

using Payload = SessionSummaryPayload;

Payload::ScreenFlowEntry Payload::ScreenFlowEntry::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // The values fill the members by position, in the order the header declares them. Moving a
    // member there means moving its read here.
    return {in.required<std::string>("screen"), in.required<std::string>("enteredAt"),
            in.optional<std::int64_t>("dwellMs")};
}

nlohmann::json Payload::ScreenFlowEntry::toJson() const {
    // An empty dwellMs is a different value from 0 and compares unequal to it, hence optional()
    // here as in fromJson.
    return wire::ObjectWriter().required("screen", screen).required("enteredAt", enteredAt).optional("dwellMs", dwellMs).take();
}

Payload::FeatureUsage Payload::FeatureUsage::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // nudgeShown and nudgeAccepted are neighbours of the same type, so swapping their reads would
    // still compile and exchange the two answers.
    return {in.required<bool>("backgroundRemovalUsed"), in.required<std::int64_t>("backgroundToggleCount"),
            in.required<bool>("overlayUsed"),           in.required<std::int64_t>("templateSwitchCount"),
            in.required<bool>("nudgeShown"),            in.required<bool>("nudgeAccepted")};
}

nlohmann::json Payload::FeatureUsage::toJson() const {
    return wire::ObjectWriter()
        .required("backgroundRemovalUsed", backgroundRemovalUsed)
        .required("backgroundToggleCount", backgroundToggleCount)
        .required("overlayUsed", overlayUsed)
        .required("templateSwitchCount", templateSwitchCount)
        .required("nudgeShown", nudgeShown)
        .required("nudgeAccepted", nudgeAccepted)
        .take();
}

Payload::PackageEntry Payload::PackageEntry::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // The price is read with money() while quantity is a plain integer; toJson writes both with
    // required(), so special handling of amounts belongs to reading only.
    return {in.required<std::string>("pluCode"), in.required<std::string>("name"), in.required<std::int64_t>("quantity"),
            in.money("unitPrice"), in.optional<std::vector<std::string>>("imageFilenames")};
}

// A missing imageFilenames and an empty list are different values and compare unequal, so the
// field goes out through optional().
nlohmann::json Payload::PackageEntry::toJson() const {
    return wire::ObjectWriter()
        .required("pluCode", pluCode)
        .required("name", name)
        .required("quantity", quantity)
        .required("unitPrice", unitPrice)
        .optional("imageFilenames", imageFilenames)
        .take();
}

Payload::TapEntry Payload::TapEntry::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // screen and label, and then x and y, are pairs of one type; only their order here keeps them
    // apart.
    return {in.required<std::string>("screen"), in.required<std::string>("label"), in.required<double>("x"),
            in.required<double>("y"), in.required<std::int64_t>("count")};
}

nlohmann::json Payload::TapEntry::toJson() const {
    return wire::ObjectWriter()
        .required("screen", screen)
        .required("label", label)
        .required("x", x)
        .required("y", y)
        .required("count", count)
        .take();
}

// Both keys are required once the object exists. That the step did not run is expressed one level
// up, by an empty emailCapture.
Payload::EmailCaptureResult Payload::EmailCaptureResult::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    return {in.required<std::string>("outcome"), in.required<bool>("emailProvided")};
}

nlohmann::json Payload::EmailCaptureResult::toJson() const {
    return wire::ObjectWriter().required("outcome", outcome).required("emailProvided", emailProvided).take();
}

Payload Payload::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // The first six values are all strings, so the compiler cannot notice a changed order. The
    // three identifiers go through identifier() and the total through money(), unlike the other
    // required fields.
    return {in.identifier("sessionId"),
            in.identifier("kioskId"),
            in.identifier("code"),
            in.required<std::string>("startedAt"),
            in.required<std::string>("endedAt"),
            in.required<std::string>("outcome"),
            in.required<std::vector<ScreenFlowEntry>>("screenFlow"),
            in.required<FeatureUsage>("featureUsage"),
            in.required<std::vector<PackageEntry>>("packages"),
            in.required<std::vector<TapEntry>>("taps"),
            in.money("totalSpend"),
            in.required<std::int64_t>("imageCount"),
            in.required<std::int64_t>("imagesViewed"),
            in.optional<EmailCaptureResult>("emailCapture")};
}

// Identifiers and totalSpend are written as the plain members they have become after reading. Only
// emailCapture may be empty.
nlohmann::json Payload::toJson() const {
    return wire::ObjectWriter()
        .required("sessionId", sessionId)
        .required("kioskId", kioskId)
        .required("code", code)
        .required("startedAt", startedAt)
        .required("endedAt", endedAt)
        .required("outcome", outcome)
        .required("screenFlow", screenFlow)
        .required("featureUsage", featureUsage)
        .required("packages", packages)
        .required("taps", taps)
        .required("totalSpend", totalSpend)
        .required("imageCount", imageCount)
        .required("imagesViewed", imagesViewed)
        .optional("emailCapture", emailCapture)
        .take();
}

}  // namespace mevo
