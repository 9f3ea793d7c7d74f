/*
 * Converts two small reply records to and from JSON through the wire reader and writer. The key
 * strings of each fromJson and toJson pair must stay the same, or a written record could not be
 * read back.
 */
#include "models/AcknowledgementRecords.h"

#include "models/WireRecord.h"

namespace mevo {

EventResponse EventResponse::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    // Values fill the struct by position, so this order must follow the member declarations.
    return {in.required<bool>("success"), in.required<std::int64_t>("recorded")};
}

nlohmann::json EventResponse::toJson() const {
    return wire::ObjectWriter().required("success", success).required("recorded", recorded).take();
}

SessionSummaryAck SessionSummaryAck::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    return {in.required<bool>("success"), in.required<std::string>("sessionId")};
}

nlohmann::json SessionSummaryAck::toJson() const {
    return wire::ObjectWriter().required("success", success).required("sessionId", sessionId).take();
}

}  // namespace mevo
