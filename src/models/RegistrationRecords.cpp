/*
 * Converts the messages of the registration lookup between JSON and the structs that kiosks send
 * and receive. Each fromJson fills its struct by position, so its reads follow the order of the
 * members in the header. The list replies and VerifyResult read their entries as vectors of
 * RegSummary or PrepurchasedPackage, whose own conversions stand first.
 */
#include "models/RegistrationRecords.h"

#include "models/WireRecord.h"

namespace mevo {

using std::int64_t;
using std::string;

RegSummary RegSummary::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    return {in.required<int64_t>("id"), in.required<string>("name"), in.optional<string>("reservationTime")};
}

nlohmann::json RegSummary::toJson() const {
    return wire::ObjectWriter()
        .required("id", id)
        .required("name", name)
        .optional("reservationTime", reservationTime)
        .take();
}

PrepurchasedPackage PrepurchasedPackage::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    // The code is required even when the server gave none: that case travels as an empty string,
    // not as a missing key.
    return {in.required<string>("title"), in.required<string>("code"), in.required<double>("price"),
            in.required<bool>("isAddon")};
}

nlohmann::json PrepurchasedPackage::toJson() const {
    return wire::ObjectWriter()
        .required("title", title)
        .required("code", code)
        .required("price", price)
        .required("isAddon", isAddon)
        .take();
}

RegistrationListResponse RegistrationListResponse::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    return {in.required<std::vector<RegSummary>>("registrations")};
}

nlohmann::json RegistrationListResponse::toJson() const {
    return wire::ObjectWriter().required("registrations", registrations).take();
}

RegistrationVerifyRequest RegistrationVerifyRequest::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    // Three optional strings in a row: swapped reads would compile and put an email into `last4`.
    // None is required, so reading does not tell whether the guest gave any proof.
    return {in.required<int64_t>("id"), in.optional<string>("last4"), in.optional<string>("email"),
            in.optional<string>("override")};
}

nlohmann::json RegistrationVerifyRequest::toJson() const {
    // `override` is special to C++ only after a member function's declarator, so it can serve as a
    // member name here.
    return wire::ObjectWriter()
        .required("id", id)
        .optional("last4", last4)
        .optional("email", email)
        .optional("override", override)
        .take();
}

PrepurchasedResponse PrepurchasedResponse::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    return {in.required<std::vector<PrepurchasedPackage>>("packages")};
}

nlohmann::json PrepurchasedResponse::toJson() const {
    return wire::ObjectWriter().required("packages", packages).take();
}

VerifyResult VerifyResult::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    // The three fields are read independently of each other; that a match carries both code and
    // packages comes from building replies with match() and notMatched().
    return {in.required<bool>("matched"), in.optional<string>("code"),
            in.optional<std::vector<PrepurchasedPackage>>("packages")};
}

nlohmann::json VerifyResult::toJson() const {
    return wire::ObjectWriter()
        .required("matched", matched)
        .optional("code", code)
        .optional("packages", packages)
        .take();
}

// A field added to this struct needs a line in both functions: a braced return that leaves it out
// still compiles and keeps the default value.
RegistrationAdvanceRequest RegistrationAdvanceRequest::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    return {in.required<int64_t>("id")};
}

nlohmann::json RegistrationAdvanceRequest::toJson() const { return wire::ObjectWriter().required("id", id).take(); }

}  // namespace mevo
