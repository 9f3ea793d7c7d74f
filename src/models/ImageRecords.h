#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

    bool operator==(const ImageInfo&) const = default;
};

// Reply of a photo-code search.
struct ImageSearchResponse {
    std::string code;  // as the request gave it
    std::vector<ImageInfo> results;
    std::int64_t totalCount = 0;
    std::optional<std::string> autoPrintPlu;
};

// The images of one photo code inside a browsed folder.
struct ImageBrowseGroup {
    std::string code;  // case as in the file names
    std::vector<ImageInfo> images;
    std::optional<std::string> email;
    std::optional<std::string> phone;
};

// Reply of a browse of one dated folder.
struct ImageBrowseResponse {
    std::string date;
    std::vector<ImageBrowseGroup> groups;
};

// Reply of the rotate, reassign and rename-code operations.
struct ImageMutationResponse {
    bool success = false;           // at least one file changed
    std::int64_t renamed = 0;       // files changed (turned, for a rotation)
    std::int64_t skipped = 0;       // files left unchanged
    std::optional<std::string> message;

    bool operator==(const ImageMutationResponse&) const = default;
};

}  // namespace mevo
