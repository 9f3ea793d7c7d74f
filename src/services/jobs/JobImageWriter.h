#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "models/PhotoEdits.h"

namespace mevo {

// The program's own XMP namespace. The job renderer reads the edit description from the
// attribute image_attr under this URI, so both sides must share this one value.
inline constexpr std::string_view kZemaXmpNamespace = "http://ns.corvanta.com/zema/1.0/";
inline constexpr std::string_view kZemaXmpPrefix = "zema";

// The writer's own failures, each carrying the text a caller shows.
class MetadataError : public std::runtime_error {
public:
    enum class Kind { cannotReadImage, unknownImageType, cannotCreateDestination, cannotFinalizeImage };
    explicit MetadataError(Kind kind);
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// Puts a guest photo into a job folder. The photographer's pixels are never touched: the
// guest's edits travel as an edit description (a property list naming image filters, a
// rotation and a crop) inside the copy's XMP, base64-encoded in zema:image_attr.
// Stateless; every operation may run on any thread.
class JobImageWriter {
public:
    JobImageWriter() = delete;

    // True when any of the 17 numbers differs from its neutral value; the photo effect is
    // not an edit of the pixels and is not compared.
    static bool hasEdits(const PhotoEdits& edits);

    // The serialised edit description: a binary property list, an XML one if that cannot be
    // written, empty if neither can. Image size 0 by 0 means unknown. Logs the crop.
    static std::string editDescription(const PhotoEdits& edits, const std::string& templateName,
                                       const std::string& layerName, double imageWidth, double imageHeight,
                                       double frameWidth, double frameHeight);

    // Copies `source` to `destination` (which must not exist yet), with the edit description
    // in the copy's XMP when the edits change anything. Throws MetadataError, or the file
    // error of the copy (std::filesystem::filesystem_error) unchanged. On MetadataError
    // nothing is left at the destination.
    static void writeJobImage(const std::filesystem::path& source, const std::filesystem::path& destination,
                              const PhotoEdits& edits, const std::string& templateName,
                              const std::string& layerName, double frameWidth, double frameHeight);

    // The one-line XMP packet the raw path writes into a file that has no XMP yet.
    static std::string xmpPacket(std::string_view base64Description);

    // Writes the packet's zema:image_attr into a JPEG file's XMP by editing its bytes: a new
    // APP1 segment when the file has none, else the attribute replaced in the existing one.
    // Anything that does not fit (not a JPEG, a damaged segment, a segment that would grow
    // past its limit) leaves the file as it was, logs one ERROR line and returns. The file is
    // replaced atomically. Throws std::filesystem::filesystem_error when it cannot be read or
    // written.
    static void injectXMP(const std::filesystem::path& file, const std::string& packet);

    // The byte edit behind injectXMP, on a file's contents: the edited bytes and the INFO line,
    // or no bytes and the ERROR line saying why the file stays as it was.
    struct XMPInjection {
        std::optional<std::string> bytes;
        std::string logLine;
    };
    static XMPInjection injectedXMP(std::string bytes, const std::string& packet);

    struct ByteRange {
        std::size_t offset = 0;
        std::size_t size = 0;
        bool operator==(const ByteRange&) const = default;
    };

    // The APP1 segment whose payload begins with the XMP identifier, among the segments
    // before the start of scan, marker included; nullopt when there is none or the marker
    // structure is damaged.
    static std::optional<ByteRange> findXMPSegment(std::string_view bytes);

    // Where a new APP1 segment goes: after SOI and the APP0 segments that follow it;
    // nullopt when the bytes are not a JPEG with a sound marker structure.
    static std::optional<std::size_t> xmpInsertionOffset(std::string_view bytes);
};

}  // namespace mevo
