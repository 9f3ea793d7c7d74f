/*
 * Converts the job request, its reply and the small records nested in a request between JSON and
 * values. Each fromJson reads the keys its toJson writes, so a renamed key has to change in both.
 */
#include "models/JobRecords.h"

#include "models/WireRecord.h"

namespace mevo {

ImageReference ImageReference::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    return {in.required<std::string>("id"), in.required<std::string>("relativePath")};
}

nlohmann::json ImageReference::toJson() const {
    return wire::ObjectWriter().required("id", id).required("relativePath", relativePath).take();
}

LayerOffset LayerOffset::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // By position: dx and dy are both doubles, so a swapped pair would compile and exchange the
    // axes.
    return {in.required<double>("dx"), in.required<double>("dy")};
}

nlohmann::json LayerOffset::toJson() const {
    return wire::ObjectWriter().required("dx", dx).required("dy", dy).take();
}

JobRequest JobRequest::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // Assigned field by field, unlike the positional lists of the other records here; code,
    // templatePath and packageId are all texts that a positional list would let trade places.
    JobRequest request;
    request.code = in.identifier("code");
    request.currentImage = in.required<ImageReference>("currentImage");
    request.allImages = in.boundedList<ImageReference>("allImages");
    request.templatePath = in.identifier("templatePath");
    request.packageId = in.identifier("packageId");
    request.edits = in.required<PhotoEdits>("edits");
    // Keyed by layer name in a std::map, so a request holds at most one offset for a layer.
    request.layerOverrides = in.required<std::map<std::string, LayerOffset>>("layerOverrides");
    request.kioskId = in.optionalIdentifier("kioskId");
    // Three states: absent differs from false, and testing the optional itself is true even when
    // it holds false.
    request.logoEnabled = in.optional<bool>("logoEnabled");
    return request;
}

nlohmann::json JobRequest::toJson() const {
    return wire::ObjectWriter()
        .required("code", code)
        .required("currentImage", currentImage)
        .required("allImages", allImages)
        .required("templatePath", templatePath)
        .required("packageId", packageId)
        .required("edits", edits)
        .required("layerOverrides", layerOverrides)
        .optional("kioskId", kioskId)
        .optional("logoEnabled", logoEnabled)
        .take();
}

JobResponse JobResponse::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // jobId, jobPath and message are all texts, matched to their fields by order alone.
    return {in.required<bool>("success"), in.required<std::string>("jobId"), in.required<std::string>("jobPath"),
            in.required<std::string>("message")};
}

nlohmann::json JobResponse::toJson() const {
    return wire::ObjectWriter()
        .required("success", success)
        .required("jobId", jobId)
        .required("jobPath", jobPath)
        .required("message", message)
        .take();
}

}  // namespace mevo
