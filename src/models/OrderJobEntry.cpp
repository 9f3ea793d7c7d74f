/*
 * Reads and writes the small record that ties a job to its package, both members being required
 * plain strings.
 */
#include "models/OrderJobEntry.h"

#include "models/WireRecord.h"

namespace mevo {

OrderJobEntry OrderJobEntry::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    return {in.required<std::string>("jobId"), in.required<std::string>("packageId")};
}

nlohmann::json OrderJobEntry::toJson() const {
    return wire::ObjectWriter().required("jobId", jobId).required("packageId", packageId).take();
}

}  // namespace mevo
