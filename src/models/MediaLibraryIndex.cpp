/*
 * Moves the media library's records between memory and JSON. An index reads its assets as a list
 * of MediaAsset, and writing puts the same keys back, so the two directions must change together.
 */
#include "models/MediaLibraryIndex.h"

#include "models/ThemeFileFields.h"

namespace mevo {

// The braces fill the struct by position, so this order must stay the declaration order.
// Neighbouring strings such as file and slotKey would swap without a compile error.
MediaAsset MediaAsset::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    return {themefile::readUuid(in, "id"),
            in.required<std::string>("file"),
            in.required<std::string>("slotKey"),
            in.optional<std::string>("language"),
            in.required<std::string>("setName"),
            in.optional<std::int64_t>("pixelWidth"),
            in.optional<std::int64_t>("pixelHeight"),
            themefile::readInstant(in, "addedAt")};
}

nlohmann::json MediaAsset::toJson() const {
    return wire::ObjectWriter()
        .required("id", id)
        .required("file", file)
        .required("slotKey", slotKey)
        .optional("language", language)
        .required("setName", setName)
        .optional("pixelWidth", pixelWidth)
        .optional("pixelHeight", pixelHeight)
        .required("addedAt", themefile::instantText(addedAt))
        .take();
}

// The version is read but not compared with anything here, so a caller that cares must check it.
MediaLibraryIndex MediaLibraryIndex::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    return {in.required<std::int64_t>("schemaVersion"), in.required<std::vector<MediaAsset>>("assets")};
}

nlohmann::json MediaLibraryIndex::toJson() const {
    return wire::ObjectWriter().required("schemaVersion", schemaVersion).required("assets", assets).take();
}

}  // namespace mevo
