#include "models/ThemeIndex.h"

#include "platform/DateFormat.h"
#include "platform/InternetDateTime.h"

namespace mevo {
namespace {

Clock::TimePoint readInstant(const wire::ObjectReader& in, const char* key) {
    const auto text = in.required<std::string>(key);
    const auto time = parseIso8601Utc(text);
    if (!time) throw wire::ReadError(wire::ReadError::Kind::wrongFormat, key);
    return *time;
}

bool isUuid(const std::string& text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (hyphen ? c != '-' : !hex) return false;
    }
    return true;
}

std::string readUuid(const wire::ObjectReader& in, const char* key) {
    auto text = in.required<std::string>(key);
    if (!isUuid(text)) throw wire::ReadError(wire::ReadError::Kind::wrongFormat, key);
    for (auto& c : text) {
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::string instantText(Clock::TimePoint time) { return iso8601Formatter().format(time); }

}  // namespace

ThemeEntry ThemeEntry::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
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

nlohmann::json ThemeScheduleEntry::toJson() const {
    return wire::ObjectWriter()
        .required("id", id)
        .required("themeName", themeName)
        .required("startDate", instantText(startDate))
        .required("endDate", instantText(endDate))
        .required("recurringYearly", recurringYearly)
        .take();
}

const ThemeIndex& ThemeIndex::empty() {
    static const ThemeIndex index;
    return index;
}

ThemeIndex ThemeIndex::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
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
