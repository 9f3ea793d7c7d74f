/*
 * Moves the keyboard settings between struct and JSON under the same five keys, with no check of
 * the mode, region or column count.
 */
#include "models/DomainConfig.h"

namespace mevo {

DomainConfig DomainConfig::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // Filled by position: swapping the two domain lists would compile and silently exchange them.
    return {in.required<std::string>("mode"), in.required<std::int64_t>("columns"),
            in.required<std::vector<std::string>>("domains"), in.required<std::vector<std::string>>("customDomains"),
            in.required<std::string>("region")};
}

nlohmann::json DomainConfig::toJson() const {
    return wire::ObjectWriter()
        .required("mode", mode)
        .required("columns", columns)
        .required("domains", domains)
        .required("customDomains", customDomains)
        .required("region", region)
        .take();
}

}  // namespace mevo
