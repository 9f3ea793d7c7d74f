#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace mevo {

// How the image library recognises and names the files of the images folder. Stateless;
// any thread.

enum class ImageFileKind { image, video };

// Lower-case extensions: "jpg", "jpeg", "png", "tiff", "tif", "bmp" / "mov", "mp4", "m4v".
const std::set<std::string, std::less<>>& imageExtensions();
const std::set<std::string, std::less<>>& videoExtensions();

// The kind by the text after the last "." of the name, compared lower-cased; nullopt for
// every other file (a name whose only "." leads it has no extension).
std::optional<ImageFileKind> imageFileKind(std::string_view fileName);

// 12 lowercase hex digits: the first 6 bytes of the SHA-256 of the relative path's bytes
// as they stand (no normalisation). imageId("abc") == "ba7816bf8f01".
std::string imageId(std::string_view relativePath);

// The photo code of a file: its name without the extension, cut at the first "_"; case
// kept. "ABC123_0001.JPG" -> "ABC123", "a.b_2.jpeg" -> "a.b", "_0001.jpg" -> "".
std::string photoCode(const std::filesystem::path& file);
std::string photoCodeOfName(std::string_view fileName);

// The form codes are matched in: full Unicode lower-casing of UTF-8 text; a code that is
// not UTF-8 has only its ASCII letters lowered.
std::string lowerCode(std::string_view code);

// The path of `file` below `imagesFolder`, "/"-separated: only the leading
// "<imagesFolder>/" is removed, so a folder whose name recurs below itself keeps its own
// components. nullopt when `file` is not below the folder.
std::optional<std::string> relativeImagePath(const std::filesystem::path& imagesFolder, const std::filesystem::path& file);

}  // namespace mevo
