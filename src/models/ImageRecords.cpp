/*
 * Converts the image records between structs and JSON: search and browse replies, the bodies of
 * rotate, reassign and rename requests, and their results. ImageInfo is the shared building block,
 * held in a list by the search reply and by each browse group, so a change to its keys reaches
 * both replies. The records carry values without comparing fields with each other.
 */
#include "models/ImageRecords.h"

#include "models/WireRecord.h"

namespace mevo {

ImageInfo ImageInfo::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // Filled by position, so the reads must follow the struct. Width, height and file size share
    // one type, as do the three flags at the end, and a swap among them would compile unnoticed.
    return {in.required<std::string>("id"),
            in.required<std::string>("filename"),
            in.required<std::string>("relativePath"),
            in.optional<std::string>("captureTime"),
            in.required<std::int64_t>("width"),
            in.required<std::int64_t>("height"),
            in.required<std::int64_t>("fileSize"),
            in.required<bool>("isVideo"),
            in.required<bool>("hero"),
            in.required<bool>("addOn")};
}

nlohmann::json ImageInfo::toJson() const {
    // Values are paired with their keys by name here, so unlike in fromJson the order of the calls
    // does not decide which member goes where.
    return wire::ObjectWriter()
        .required("id", id)
        .required("filename", filename)
        .required("relativePath", relativePath)
        .optional("captureTime", captureTime)
        .required("width", width)
        .required("height", height)
        .required("fileSize", fileSize)
        .required("isVideo", isVideo)
        .required("hero", hero)
        .required("addOn", addOn)
        .take();
}

ImageSearchResponse ImageSearchResponse::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // The total is read from its own key and not counted from the results: a reply with 2 results
    // and a total of 50 keeps both as they are. The code is a plain string here, not read with the
    // identifier call used for guest records.
    return {in.required<std::string>("code"), in.required<std::vector<ImageInfo>>("results"),
            in.required<std::int64_t>("totalCount"), in.optional<std::string>("autoPrintPlu")};
}

nlohmann::json ImageSearchResponse::toJson() const {
    return wire::ObjectWriter()
        .required("code", code)
        .required("results", results)
        .required("totalCount", totalCount)
        .optional("autoPrintPlu", autoPrintPlu)
        .take();
}

ImageBrowseGroup ImageBrowseGroup::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // Email and phone are both optional strings, so their order here is all that keeps them apart.
    return {in.required<std::string>("code"), in.required<std::vector<ImageInfo>>("images"),
            in.optional<std::string>("email"), in.optional<std::string>("phone")};
}

nlohmann::json ImageBrowseGroup::toJson() const {
    return wire::ObjectWriter()
        .required("code", code)
        .required("images", images)
        .optional("email", email)
        .optional("phone", phone)
        .take();
}

ImageBrowseResponse ImageBrowseResponse::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    return {in.required<std::string>("date"), in.required<std::vector<ImageBrowseGroup>>("groups")};
}

nlohmann::json ImageBrowseResponse::toJson() const {
    return wire::ObjectWriter().required("date", date).required("groups", groups).take();
}

ImageMutationResponse ImageMutationResponse::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // Success is not derived from the counts, so true together with 0 renamed is a valid record.
    // The two counts share a type and depend on their order.
    return {in.required<bool>("success"), in.required<std::int64_t>("renamed"), in.required<std::int64_t>("skipped"),
            in.optional<std::string>("message")};
}

nlohmann::json ImageMutationResponse::toJson() const {
    return wire::ObjectWriter()
        .required("success", success)
        .required("renamed", renamed)
        .required("skipped", skipped)
        .optional("message", message)
        .take();
}

ImageRotateRequest ImageRotateRequest::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // The angle is neither limited nor reduced here: -90 and 450 both arrive as sent.
    return {in.required<std::vector<std::string>>("ids"), in.required<std::int64_t>("degrees")};
}

nlohmann::json ImageRotateRequest::toJson() const {
    return wire::ObjectWriter().required("ids", ids).required("degrees", degrees).take();
}

ImageReassignRequest ImageReassignRequest::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // An empty id list or a repeated id passes through, so code that acts on the request has to
    // cope with both.
    return {in.required<std::vector<std::string>>("ids"), in.required<std::string>("toCode")};
}

nlohmann::json ImageReassignRequest::toJson() const {
    return wire::ObjectWriter().required("ids", ids).required("toCode", toCode).take();
}

CodeRenameRequest CodeRenameRequest::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // Swapping the first two reads would compile and reverse the rename. Equal codes are not
    // refused here, and the form of the date is not checked.
    return {in.required<std::string>("fromCode"), in.required<std::string>("toCode"), in.optional<std::string>("date")};
}

nlohmann::json CodeRenameRequest::toJson() const {
    return wire::ObjectWriter()
        .required("fromCode", fromCode)
        .required("toCode", toCode)
        .optional("date", date)
        .take();
}

DerivedImageResponse DerivedImageResponse::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    return {in.required<std::string>("relativePath")};
}

nlohmann::json DerivedImageResponse::toJson() const {
    return wire::ObjectWriter().required("relativePath", relativePath).take();
}

}  // namespace mevo
