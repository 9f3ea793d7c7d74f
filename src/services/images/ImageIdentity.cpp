/*
 * Derives from names and paths what the index is keyed by: whether a file counts and as which
 * kind, its id, and its photo code. The two extension sets are built on first use and only read
 * afterwards; nothing else is kept between calls. Ids keep case while codes are folded with
 * lowerCode before they are compared, so "A.jpg" and "a.jpg" have different ids but one code.
 */
#include "services/images/ImageIdentity.h"

#include <algorithm>

#include "platform/Crypto.h"
#include "platform/Unicode.h"

namespace mevo {
namespace {

std::string_view extensionOf(std::string_view fileName) {
    const auto dot = fileName.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return fileName.substr(dot + 1);
}

std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

const std::set<std::string, std::less<>>& imageExtensions() {
    static const std::set<std::string, std::less<>> extensions{"jpg", "jpeg", "png", "tiff", "tif", "bmp"};
    return extensions;
}

const std::set<std::string, std::less<>>& videoExtensions() {
    static const std::set<std::string, std::less<>> extensions{"mov", "mp4", "m4v"};
    return extensions;
}

std::optional<ImageFileKind> imageFileKind(std::string_view fileName) {
    const auto extension = extensionOf(fileName);
    // No listed extension exceeds four characters, so longer text is refused before it is copied;
    // a five-letter one added to the sets needs this bound raised.
    if (extension.empty() || extension.size() > 4) return std::nullopt;
    const std::string lowered = asciiLower(extension);
    if (imageExtensions().contains(lowered)) return ImageFileKind::image;
    if (videoExtensions().contains(lowered)) return ImageFileKind::video;
    return std::nullopt;
}

std::string imageId(std::string_view relativePath) {
    const auto digest = sha256(relativePath);
    // Moving or renaming a file changes its id.
    return hexLower(digest.data(), 6);
}

std::string photoCodeOfName(std::string_view fileName) {
    std::string_view stem = fileName;
    const auto dot = stem.rfind('.');
    if (dot != std::string_view::npos && dot > 0) stem = stem.substr(0, dot);
    // Without a "_" find gives npos, and the whole stem is the code.
    return std::string(stem.substr(0, stem.find('_')));
}

std::string photoCode(const std::filesystem::path& file) { return photoCodeOfName(file.filename().native()); }

std::string lowerCode(std::string_view code) {
    const bool ascii = std::all_of(code.begin(), code.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Bytes that are no UTF-8 stay as they are: replacing them would merge distinct codes.
    return ascii || !unicode::isValidUtf8(code) ? asciiLower(code) : unicode::toLower(code);
}

std::optional<std::string> relativeImagePath(const std::filesystem::path& imagesFolder, const std::filesystem::path& file) {
    std::string prefix = imagesFolder.native();
    while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
    // The closing slash keeps "/photos" from matching "/photos2/a.jpg"; the root already ends in
    // one.
    if (prefix != "/") prefix += '/';
    const std::string& full = file.native();
    // The folder itself is refused too, so a path returned is never empty.
    if (full.size() <= prefix.size() || !full.starts_with(prefix)) return std::nullopt;
    return full.substr(prefix.size());
}

}  // namespace mevo
