/*
 * Converts the file catalogue to and from JSON, and gives templates and packages their display
 * names and hashes. The JSON half serves FileEntry and the manifest that holds four lists of it.
 * The other half serves values that stay in the process, where the hashes let them act as keys in
 * unordered containers.
 */
#include "models/CatalogRecords.h"

#include "models/WireRecord.h"
#include "platform/Unicode.h"

namespace mevo {
namespace {

constexpr std::string_view kPreviewTemplatesPrefix = "preview templates/";

// The mixing depends on the order of the two strings. A plain XOR would give 0 whenever both are
// equal and the same value when they are swapped.
std::size_t combinedHash(const std::string& first, const std::string& second) {
    const std::size_t a = std::hash<std::string>{}(first);
    const std::size_t b = std::hash<std::string>{}(second);
    return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
}

}  // namespace

FileEntry FileEntry::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    return {in.required<std::string>("path"), in.required<std::string>("hash"), in.required<std::string>("modifiedAt"),
            in.required<std::int64_t>("size")};
}

nlohmann::json FileEntry::toJson() const {
    return wire::ObjectWriter()
        .required("path", path)
        .required("hash", hash)
        .required("modifiedAt", modifiedAt)
        .required("size", size)
        .take();
}

SyncManifestResponse SyncManifestResponse::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // The four lists share one type, so only their order here keeps each key with its member.
    return {in.required<std::string>("generatedAt"), in.required<std::vector<FileEntry>>("templates"),
            in.required<std::vector<FileEntry>>("packages"), in.required<std::vector<FileEntry>>("outputs"),
            in.required<std::vector<FileEntry>>("graphics")};
}

nlohmann::json SyncManifestResponse::toJson() const {
    return wire::ObjectWriter()
        .required("generatedAt", generatedAt)
        .required("templates", templates)
        .required("packages", packages)
        .required("outputs", outputs)
        .required("graphics", graphics)
        .take();
}

std::string TemplateInfo::displayName() const {
    std::string path = relativePath;
    // The prefix is tested on the lowered text but cut from the path as spelled; its 18
    // characters are ASCII, so the byte count is the same in both.
    if (unicode::toLower(path).starts_with(kPreviewTemplatesPrefix)) path.erase(0, kPreviewTemplatesPrefix.size());
    if (name.empty()) return path;
    return name + " (" + path + ")";
}

std::string PackageInfo::displayName() const {
    // With both fields empty the result is an empty string.
    if (pluCode.empty()) return name;
    if (name.empty()) return pluCode;
    return name + " (" + pluCode + ")";
}

}  // namespace mevo

// Covers the same two fields as operator==, so equal values get equal hashes; a hashed field must
// also be a compared one.
std::size_t std::hash<mevo::TemplateInfo>::operator()(const mevo::TemplateInfo& info) const noexcept {
    return mevo::combinedHash(info.name, info.relativePath);
}

// Uses both fields rather than id(), so packages sharing a PLU code under different names remain
// separate keys.
std::size_t std::hash<mevo::PackageInfo>::operator()(const mevo::PackageInfo& info) const noexcept {
    return mevo::combinedHash(info.name, info.pluCode);
}
