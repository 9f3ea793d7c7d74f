#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace mevo {

// The catalogue of the job-processing application's folders as kiosks synchronise it, and
// the templates and packages that pickers and the job routes choose from.

// One catalogue file: its path below its list's root folder ("/"-joined), the lowercase hex
// SHA-256 of its bytes, its modification time (internet date-time, UTC) and its length.
struct FileEntry {
    std::string path;
    std::string hash;
    std::string modifiedAt;
    std::int64_t size = 0;

    static FileEntry fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const FileEntry&) const = default;
};

// Reply of GET /sync/manifest: one snapshot of the four catalogue lists. An empty folder
// is an empty list, never a missing key.
struct SyncManifestResponse {
    std::string generatedAt;
    std::vector<FileEntry> templates;
    std::vector<FileEntry> packages;
    std::vector<FileEntry> outputs;
    std::vector<FileEntry> graphics;

    static SyncManifestResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const SyncManifestResponse&) const = default;
};

// A preview template; never travels as JSON.
struct TemplateInfo {
    std::string name;          // may be empty
    std::string relativePath;  // below the templates folder

    const std::string& id() const { return relativePath; }
    // "Hearts (4x6/Hearts.xml)": the path loses a leading "preview templates/" (any case);
    // without a name, the path alone.
    std::string displayName() const;
    bool operator==(const TemplateInfo&) const = default;
};

// A package of the packages folder; never travels as JSON.
struct PackageInfo {
    std::string name;     // may be empty
    std::string pluCode;  // may be empty

    // The PLU code, or the name when there is none.
    const std::string& id() const { return pluCode.empty() ? name : pluCode; }
    // "Magnet (1203)", "1203" without a name, "Magnet" without a PLU code.
    std::string displayName() const;
    bool operator==(const PackageInfo&) const = default;
};

}  // namespace mevo

template <>
struct std::hash<mevo::TemplateInfo> {
    std::size_t operator()(const mevo::TemplateInfo& info) const noexcept;
};

template <>
struct std::hash<mevo::PackageInfo> {
    std::size_t operator()(const mevo::PackageInfo& info) const noexcept;
};
