/*
 * Reads the registration server's replies into records. The four functions at the end are the way
 * in: each names its record type to readReply, which has wire::readBody parse the body and turns a
 * ReadError into none. The fromJson functions map the server's snake_case keys to the members by
 * position, and the toJson functions write the same keys back.
 */
#include "models/RegistrationServerRecords.h"

#include "models/WireRecord.h"

namespace mevo {

using std::int64_t;
using std::string;

RegRecord RegRecord::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    // Only the id is required, so a registration without contact details still reads. The nine
    // optional strings after it must keep the order of the struct, since the compiler would accept
    // a swap.
    return {in.required<int64_t>("id"),          in.optional<string>("first_name"),
            in.optional<string>("last_name"),    in.optional<string>("email"),
            in.optional<string>("phone"),        in.optional<string>("code"),
            in.optional<string>("status"),       in.optional<string>("reservation_time"),
            in.optional<string>("created_at"),   in.optional<string>("updated_at")};
}

nlohmann::json RegRecord::toJson() const {
    return wire::ObjectWriter()
        .required("id", id)
        .optional("first_name", firstName)
        .optional("last_name", lastName)
        .optional("email", email)
        .optional("phone", phone)
        .optional("code", code)
        .optional("status", status)
        .optional("reservation_time", reservationTime)
        .optional("created_at", createdAt)
        .optional("updated_at", updatedAt)
        .take();
}

OrderRecord OrderRecord::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    return {in.required<int64_t>("id")};
}

nlohmann::json OrderRecord::toJson() const { return wire::ObjectWriter().required("id", id).take(); }

OrderPackageRecord OrderPackageRecord::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    // Unlike in PrepurchasedPackage, the code may be missing here, so whoever fills that record
    // from this one has to supply a text for it.
    return {in.required<string>("title"),           in.optional<string>("code"),
            in.required<double>("price"),           in.required<bool>("is_addon"),
            in.optional<bool>("is_pos_line"),       in.optional<string>("saving_source"),
            in.optional<string>("extra_package_source")};
}

nlohmann::json OrderPackageRecord::toJson() const {
    return wire::ObjectWriter()
        .required("title", title)
        .optional("code", code)
        .required("price", price)
        .required("is_addon", isAddon)
        .optional("is_pos_line", isPosLine)
        .optional("saving_source", savingSource)
        .optional("extra_package_source", extraPackageSource)
        .take();
}

namespace {

// Only ReadError means an unreadable body; anything else, such as std::bad_alloc, passes on to the
// caller. The reason for the failure is dropped with the exception.
template <typename T>
std::optional<T> readReply(std::string_view body) {
    try {
        return wire::readBody<T>(body);
    } catch (const wire::ReadError&) {
        return std::nullopt;
    }
}

}  // namespace

// The whole list is read as one value, so the caller gets all registrations or none of them. An
// empty list is still a successful read, so test the optional before looking at its size.
std::optional<std::vector<RegRecord>> readRegistrationList(std::string_view body) {
    return readReply<std::vector<RegRecord>>(body);
}

std::optional<RegRecord> readRegistration(std::string_view body) { return readReply<RegRecord>(body); }

std::optional<OrderRecord> readOrder(std::string_view body) { return readReply<OrderRecord>(body); }

// An order without packages gives an empty list, which differs from none for a failed read.
std::optional<std::vector<OrderPackageRecord>> readOrderPackages(std::string_view body) {
    return readReply<std::vector<OrderPackageRecord>>(body);
}

}  // namespace mevo
