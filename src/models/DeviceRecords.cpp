/*
 * Converts the display and printer replies between structs and JSON through the wire reader and
 * writer. Reading and writing repeat the same keys, so both functions of a record must change
 * together.
 */
#include "models/DeviceRecords.h"

#include "models/WireRecord.h"

namespace mevo {

DisplayInfo DisplayInfo::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    // The members are filled by position, so these reads must follow the order of the struct.
    // Width and height share a type, and swapping them would still compile.
    return {in.required<std::string>("name"), in.required<std::int64_t>("width"), in.required<std::int64_t>("height"),
            in.required<bool>("isMain")};
}

nlohmann::json DisplayInfo::toJson() const {
    return wire::ObjectWriter()
        .required("name", name)
        .required("width", width)
        .required("height", height)
        .required("isMain", isMain)
        .take();
}

DisplaysResponse DisplaysResponse::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    return {in.required<std::vector<DisplayInfo>>("displays")};
}

nlohmann::json DisplaysResponse::toJson() const { return wire::ObjectWriter().required("displays", displays).take(); }

PrintersResponse PrintersResponse::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    // The configured name is not compared with the printer list, so a name missing from the list
    // passes through.
    return {in.required<std::vector<std::string>>("printers"), in.required<std::string>("configured"),
            in.required<bool>("enabled")};
}

nlohmann::json PrintersResponse::toJson() const {
    return wire::ObjectWriter()
        .required("printers", printers)
        .required("configured", configured)
        .required("enabled", enabled)
        .take();
}

}  // namespace mevo
