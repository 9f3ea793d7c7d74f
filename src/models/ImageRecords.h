#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace mevo {

// Records of the images folder as the kiosks see it. Plain values; texts hold the bytes
// as found on disk (a file name that is not UTF-8 keeps them, so its id stays stable), and
// whoever writes JSON replaces invalid sequences.

// One image or video file of the images folder, as the index holds it.
struct ImageInfo {
    std::string id;                          // 12 lowercase hex digits of the relative path
    std::string filename;                    // last path component
    std::string relativePath;                // below the images folder, "/"-separated
    std::optional<std::string> captureTime;  // modification time, "yyyy-MM-ddTHH:mm:ssZ"
    std::int64_t width = 0;                  // 0 for a video or an unreadable size
    std::int64_t height = 0;
    std::int64_t fileSize = 0;               // bytes; 0 when unknown
    bool isVideo = false;
    bool hero = false;   // set only in search results
    bool addOn = false;  // set only in search results

    static ImageInfo fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;

    bool operator==(const ImageInfo&) const = default;
};

// Reply of a photo-code search.
struct ImageSearchResponse {
    std::string code;  // as the request gave it
    std::vector<ImageInfo> results;
    std::int64_t totalCount = 0;
    std::optional<std::string> autoPrintPlu;

    static ImageSearchResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
};

// The images of one photo code inside a browsed folder.
struct ImageBrowseGroup {
    std::string code;  // case as in the file names
    std::vector<ImageInfo> images;
    std::optional<std::string> email;
    std::optional<std::string> phone;

    static ImageBrowseGroup fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
};

// Reply of a browse of one dated folder.
struct ImageBrowseResponse {
    std::string date;
    std::vector<ImageBrowseGroup> groups;

    static ImageBrowseResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
};

// Reply of the rotate, reassign and rename-code operations.
struct ImageMutationResponse {
    bool success = false;           // at least one file changed
    std::int64_t renamed = 0;       // files changed (turned, for a rotation)
    std::int64_t skipped = 0;       // files left unchanged
    std::optional<std::string> message;

    static ImageMutationResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;

    bool operator==(const ImageMutationResponse&) const = default;
};

// Body of POST /images/rotate: 90, -90 or 180 (clockwise positive); other angles change nothing.
struct ImageRotateRequest {
    std::vector<std::string> ids;
    std::int64_t degrees = 0;

    static ImageRotateRequest fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const ImageRotateRequest&) const = default;
};

// Body of POST /images/reassign.
struct ImageReassignRequest {
    std::vector<std::string> ids;
    std::string toCode;

    static ImageReassignRequest fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const ImageReassignRequest&) const = default;
};

// Body of POST /images/renamecode; `date` absent or "today" means today's folder.
struct CodeRenameRequest {
    std::string fromCode;
    std::string toCode;
    std::optional<std::string> date;

    static CodeRenameRequest fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const CodeRenameRequest&) const = default;
};

// Reply of POST /images/derived: the stored composite below the images folder.
struct DerivedImageResponse {
    std::string relativePath;

    static DerivedImageResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const DerivedImageResponse&) const = default;
};

}  // namespace mevo
