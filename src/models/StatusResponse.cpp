/*
 * Converts the status reply between its struct and JSON, one key per member. Both directions use
 * the same key names and make the same choice between required and optional, reading through a
 * wire::ObjectReader and writing through a wire::ObjectWriter chain. The two lists are kept by
 * hand, so a new member has to be added to both, or it is lost on a round trip.
 */
#include "models/StatusResponse.h"

#include "models/WireRecord.h"

namespace mevo {

StatusResponse StatusResponse::fromJson(const nlohmann::json& json) {
    // A reply that is not an object, or that lacks a required key, ends the read with an
    // exception, so the caller gets a complete status or none.
    const wire::ObjectReader in(json);
    StatusResponse status;
    status.name = in.required<std::string>("name");
    status.version = in.required<std::string>("version");
    status.location = in.required<std::string>("location");
    status.photographer = in.required<std::string>("photographer");
    status.locationId = in.required<std::string>("locationId");
    status.eventCode = in.required<std::string>("eventCode");
    // An absent key leaves the member empty, which keeps "not sent" apart from a value that was
    // sent as false or as an empty text.
    status.storeNumber = in.optional<std::string>("storeNumber");
    status.zemaVersion = in.required<std::string>("zemaVersion");
    status.uptime = in.required<double>("uptime");
    // The total that follows is taken as sent; it is not derived from these counts.
    status.printCountsByKiosk = in.required<std::map<std::string, std::int64_t>>("printCountsByKiosk");
    status.printCountTotal = in.required<std::int64_t>("printCountTotal");
    status.activeTheme = in.optional<std::string>("activeTheme");
    status.addonPlus = in.optional<std::vector<std::string>>("addonPlus");
    status.featureBackgrounds = in.optional<bool>("featureBackgrounds");
    status.featurePayments = in.optional<bool>("featurePayments");
    status.featureRegistrationLookup = in.optional<bool>("featureRegistrationLookup");
    status.autoSelectPrepurchased = in.optional<bool>("autoSelectPrepurchased");
    status.registrationRequireConfirm = in.optional<bool>("registrationRequireConfirm");
    status.allowBrowse = in.optional<bool>("allowBrowse");
    status.staffBrowsePin = in.optional<std::string>("staffBrowsePin");
    status.staffReprintPin = in.optional<std::string>("staffReprintPin");
    status.staffSupportPin = in.optional<std::string>("staffSupportPin");
    status.digitalPlu = in.optional<std::vector<std::string>>("digitalPlu");
    status.domainConfig = in.optional<DomainConfig>("domainConfig");
    return status;
}

// Mirrors fromJson key by key. An empty optional is left out instead of being written as null, and
// take() ends the chain by handing over the finished object.
nlohmann::json StatusResponse::toJson() const {
    return wire::ObjectWriter()
        .required("name", name)
        .required("version", version)
        .required("location", location)
        .required("photographer", photographer)
        .required("locationId", locationId)
        .required("eventCode", eventCode)
        .optional("storeNumber", storeNumber)
        .required("zemaVersion", zemaVersion)
        .required("uptime", uptime)
        .required("printCountsByKiosk", printCountsByKiosk)
        .required("printCountTotal", printCountTotal)
        .optional("activeTheme", activeTheme)
        .optional("addonPlus", addonPlus)
        .optional("featureBackgrounds", featureBackgrounds)
        .optional("featurePayments", featurePayments)
        .optional("featureRegistrationLookup", featureRegistrationLookup)
        .optional("autoSelectPrepurchased", autoSelectPrepurchased)
        .optional("registrationRequireConfirm", registrationRequireConfirm)
        .optional("allowBrowse", allowBrowse)
        .optional("staffBrowsePin", staffBrowsePin)
        .optional("staffReprintPin", staffReprintPin)
        .optional("staffSupportPin", staffSupportPin)
        .optional("digitalPlu", digitalPlu)
        .optional("domainConfig", domainConfig)
        .take();
}

}  // namespace mevo
