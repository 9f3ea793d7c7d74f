/*
 * Builds the names for the staging folder, the temporary download and the saved photo out of text
 * sent by the pickup service. Each name is put together from fixed parts, cleaned text and a
 * random or numeric part. Order ids are reduced to a few ASCII characters, while a photo's code
 * keeps its other characters and loses just those listed in the header.
 */
#include "services/remoteprint/RemotePrintNames.h"

#include <cstdio>

#include "platform/Crypto.h"
#include "platform/UnicodePattern.h"

namespace mevo {
namespace {

constexpr std::size_t kMaxOrderIdBytes = 64;
constexpr std::size_t kMaxSavedNameBytes = 150;

bool isAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The extension of the last path segment, when it is a usable one.
std::string extensionOf(std::string_view urlPath) {
    const auto slash = urlPath.rfind('/');
    const auto segment = slash == std::string_view::npos ? urlPath : urlPath.substr(slash + 1);
    const auto dot = segment.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return "jpg";
    const auto extension = segment.substr(dot + 1);
    if (extension.empty() || extension.size() > 8) return "jpg";
    for (const char c : extension) {
        if (!isAsciiLetterOrDigit(c)) return "jpg";
    }
    return std::string(extension);
}

// The longest prefix of valid UTF-8 `text` within `bytes`, never splitting a character.
std::string_view cutOnCharacter(std::string_view text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    // Steps back from the first byte left out while that byte continues a character. If the limit
    // falls on the second byte of a two-byte "é", the whole "é" is dropped.
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

std::string safeOrderIdForName(std::string_view orderId) {
    std::string out;
    for (const char c : orderId.substr(0, kMaxOrderIdBytes)) out.push_back(isAsciiLetterOrDigit(c) || c == '-' || c == '_' ? c : '_');
    return out;
}

std::string stagingFolderName(std::string_view orderId) {
    return std::string(kRemoteStagingPrefix) + safeOrderIdForName(orderId) + "-" + randomUuid();
}

std::string downloadTempName() {
    return std::string(kRemoteDownloadPrefix) + randomUuid() + std::string(kRemoteDownloadSuffix);
}

std::string savedImageName(std::string_view code, std::string_view urlPath, unsigned suffix) {
    std::string stem = code.empty() ? std::string("REMOTE") : unicode::repairUtf8(code);
    if (stem == "." || stem == "..") stem = "_";
    // Replacing single bytes is enough: every byte of a multi-byte UTF-8 character is 0x80 or
    // above, so none can match here.
    for (char& c : stem) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '@' || c == '*' || c == '-' || c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) c = '_';
    }
    if (stem.front() == '.') stem.front() = '_';
    // Underscore, four digits, dot and NUL take 7 bytes; the mask keeps the number to four digits,
    // so 0x1A2B3 reads "_A2B3.".
    char hex[8];
    std::snprintf(hex, sizeof hex, "_%04X.", suffix & 0xFFFFu);
    const std::string tail = hex + extensionOf(urlPath);
    // The tail is at most 14 bytes (6 plus an 8-letter extension), so the subtraction leaves at
    // least 136 for the code.
    return std::string(cutOnCharacter(stem, kMaxSavedNameBytes - tail.size())) + tail;
}

}  // namespace mevo
