/*
 * Converts the remote print replies to and from JSON. Reading goes through wire::ObjectReader and
 * writing through wire::ObjectWriter, field by field, each marked as required or optional. The two
 * directions name their keys separately, so a key or its marking has to be changed in both.
 */
#include "models/RemotePrintReplies.h"

#include "models/WireRecord.h"

namespace mevo {

RemotePrintStatusResponse::LastJob RemotePrintStatusResponse::LastJob::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // The values fill the members by position, and braces evaluate them left to right. Swapping
    // two of the same type, such as orderId and delivery, would still compile and mix them up.
    return {in.required<std::string>("orderId"),       in.required<std::string>("delivery"),
            in.optional<std::string>("account"),       in.optional<std::string>("location"),
            in.required<std::int64_t>("items"),        in.required<std::string>("outcome")};
}

nlohmann::json RemotePrintStatusResponse::LastJob::toJson() const {
    return wire::ObjectWriter()
        .required("orderId", orderId)
        .required("delivery", delivery)
        .optional("account", account)
        .optional("location", location)
        .required("items", items)
        .required("outcome", outcome)
        .take();
}

RemotePrintStatusResponse RemotePrintStatusResponse::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // Position matters here too: lastPollTime and lastError have the same type, so only their
    // order keeps them apart.
    return {in.required<bool>("enabled"),
            in.required<std::string>("status"),
            in.required<std::int64_t>("jobsProcessed"),
            in.optional<std::string>("lastPollTime"),
            in.optional<std::string>("lastError"),
            in.optional<LastJob>("lastJob")};
}

nlohmann::json RemotePrintStatusResponse::toJson() const {
    return wire::ObjectWriter()
        .required("enabled", enabled)
        .required("status", status)
        .required("jobsProcessed", jobsProcessed)
        .optional("lastPollTime", lastPollTime)
        .optional("lastError", lastError)
        .optional("lastJob", lastJob)
        .take();
}

RemotePrintTriggerResponse RemotePrintTriggerResponse::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    return {in.required<bool>("success"), in.required<std::string>("message")};
}

nlohmann::json RemotePrintTriggerResponse::toJson() const {
    return wire::ObjectWriter().required("success", success).required("message", message).take();
}

}  // namespace mevo
