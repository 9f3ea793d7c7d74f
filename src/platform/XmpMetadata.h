#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Image metadata through exiv2: XMP properties read and written in place, the image data
// never decoded or re-encoded.
//
// exiv2's XMP toolkit and its namespace table are process-wide. The toolkit is initialised
// here once, with a lock so that several threads may parse and write XMP at once; callers
// register each namespace prefix once for the life of the process.
namespace mevo::xmp {

// Safe to call from any thread, any number of times; every function below calls it.
void initializeToolkit();

// Binds `prefix` to `uri` for the whole process. Registering a prefix again under another
// URI would re-bind it for every caller, so each prefix belongs to one owner.
void registerNamespace(const std::string& uri, const std::string& prefix);

// The MIME type of the file's image format as exiv2 names it ("image/jpeg", "image/png",
// "image/tiff", "image/x-ms-bmp"); nullopt when exiv2 knows no such format or cannot open it.
std::optional<std::string> imageMimeType(const std::filesystem::path& path);

// Sets the simple text property `key` ("Xmp.<prefix>.<name>") in the file's XMP, replacing an
// earlier value, and rewrites the file's metadata. Returns exiv2's error text when it cannot
// (a format it cannot write, such as BMP, or a damaged structure); the file may then be
// partly rewritten and must not be kept.
std::optional<std::string> setText(const std::filesystem::path& path, const std::string& key, const std::string& value);

// The text property `key`; nullopt when the file cannot be read or has no such property.
std::optional<std::string> readText(const std::filesystem::path& path, const std::string& key);

}  // namespace mevo::xmp
