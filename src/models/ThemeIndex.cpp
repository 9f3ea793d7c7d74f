/*
 * Converts the theme index, its entries and schedule, and the bundle manifest to and from JSON.
 * Each fromJson wraps the object in a wire::ObjectReader and fills an aggregate by position, so
 * the order of the reads has to follow the order of the members in the struct. Each toJson names
 * the same keys again, so a key changed on one side must be changed on the other.
 */
#include "models/ThemeIndex.h"

#include "models/ThemeFileFields.h"

namespace mevo {
using themefile::instantText;
using themefile::readInstant;
using themefile::readUuid;

ThemeEntry ThemeEntry::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // The two instants share a type, so swapping them would still compile and exchange the dates
    // silently. Braces evaluate left to right: with several bad keys, the first in this order is
    // the one that throws.
    return {in.required<std::string>("name"), in.required<std::string>("displayName"), readInstant(in, "createdAt"),
            readInstant(in, "modifiedAt")};
}

nlohmann::json ThemeEntry::toJson() const {
    return wire::ObjectWriter()
        .required("name", name)
        .required("displayName", displayName)
        .required("createdAt", instantText(createdAt))
        .required("modifiedAt", instantText(modifiedAt))
        .take();
}

ThemeScheduleEntry ThemeScheduleEntry::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    return {readUuid(in, "id"), in.required<std::string>("themeName"), readInstant(in, "startDate"),
            readInstant(in, "endDate"), in.required<bool>("recurringYearly")};
}

// The id goes out as it is held. Its upper case comes from readUuid, so an entry built in code has
// to bring it that way.
nlohmann::json ThemeScheduleEntry::toJson() const {
    return wire::ObjectWriter()
        .required("id", id)
        .required("themeName", themeName)
        .required("startDate", instantText(startDate))
        .required("endDate", instantText(endDate))
        .required("recurringYearly", recurringYearly)
        .take();
}

// One shared instance, made on the first call and kept until the program ends, so a caller may
// hold the reference.
const ThemeIndex& ThemeIndex::empty() {
    static const ThemeIndex index;
    return index;
}

ThemeIndex ThemeIndex::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // activeTheme and fallbackTheme may be absent; both lists must be there even when they have no
    // elements.
    return {in.required<std::int64_t>("schemaVersion"), in.required<std::vector<ThemeEntry>>("themes"),
            in.optional<std::string>("activeTheme"), in.optional<std::string>("fallbackTheme"),
            in.required<std::vector<ThemeScheduleEntry>>("schedule")};
}

nlohmann::json ThemeIndex::toJson() const {
    return wire::ObjectWriter()
        .required("schemaVersion", schemaVersion)
        .required("themes", themes)
        .optional("activeTheme", activeTheme)
        .optional("fallbackTheme", fallbackTheme)
        .required("schedule", schedule)
        .take();
}

// exportedAt does not go through readInstant, so a date form that readInstant refuses does not
// fail the manifest.
ThemeBundleManifest ThemeBundleManifest::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    return {in.required<std::int64_t>("schemaVersion"),      in.required<std::string>("themeName"),
            in.required<std::string>("displayName"),         in.required<std::vector<std::string>>("contents"),
            in.required<std::string>("sourceMevoVersion"),   in.required<std::string>("exportedAt"),
            in.required<std::vector<ThemeScheduleEntry>>("schedule")};
}

nlohmann::json ThemeBundleManifest::toJson() const {
    return wire::ObjectWriter()
        .required("schemaVersion", schemaVersion)
        .required("themeName", themeName)
        .required("displayName", displayName)
        .required("contents", contents)
        .required("sourceMevoVersion", sourceMevoVersion)
        .required("exportedAt", exportedAt)
        .required("schedule", schedule)
        .take();
}

}  // namespace mevo
