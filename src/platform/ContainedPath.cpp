/*
 * Decides whether a path stays inside a folder. containedPath() first refuses text by its form
 * alone, then resolves links on both sides and compares the results, because a link inside the
 * folder can lead out of it. The other two functions serve callers that already hold whole paths.
 */
#include "platform/ContainedPath.h"

#include <algorithm>
#include <system_error>

#include "platform/PlainText.h"

namespace mevo {
namespace {

bool holdsControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char ch) {
        // Without the cast, UTF-8 bytes above 0x7f could be negative and pass for control
        // characters.
        const auto c = static_cast<unsigned char>(ch);
        return c < 0x20 || c == 0x7f;
    });
}

bool climbs(std::string_view text) {
    const auto pieces = splitDroppingEmpty(text, '/');
    // Only a whole component counts: "a/../b" climbs, "a..b" does not.
    return std::find(pieces.begin(), pieces.end(), "..") != pieces.end();
}

// Whether `inner` is `outer` followed by at least one more element.
bool isStrictlyBelow(const std::filesystem::path& inner, const std::filesystem::path& outer) {
    auto innerIt = inner.begin();
    for (auto outerIt = outer.begin(); outerIt != outer.end(); ++outerIt, ++innerIt) {
        // A trailing separator shows up as one empty element; it names the folder itself.
        if (outerIt->empty() && std::next(outerIt) == outer.end()) break;
        if (innerIt == inner.end() || *innerIt != *outerIt) return false;
    }
    // All of `outer` has matched; empty and "." elements name the same folder, so they do not
    // count as being below it.
    for (; innerIt != inner.end(); ++innerIt) {
        if (!innerIt->empty() && *innerIt != ".") return true;
    }
    return false;
}

}  // namespace

std::optional<std::filesystem::path> containedPath(const std::filesystem::path& folder, std::string_view text) {
    if (text.empty() || holdsControlCharacter(text) || text.front() == '/' || climbs(text)) return std::nullopt;

    std::filesystem::path joined = folder / std::filesystem::path(std::string(text));
    std::error_code error;
    const auto canonicalFolder = std::filesystem::weakly_canonical(folder, error);
    if (error) return std::nullopt;
    const auto canonicalJoined = std::filesystem::weakly_canonical(joined, error);
    if (error) return std::nullopt;
    if (!isStrictlyBelow(canonicalJoined, canonicalFolder)) return std::nullopt;
    return joined;
}

std::filesystem::path canonicalForm(const std::filesystem::path& path) {
    std::error_code error;
    auto absolute = std::filesystem::absolute(path, error);
    if (error) absolute = path;
    const auto canonical = std::filesystem::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : canonical.lexically_normal();
}

bool isSameOrBelow(const std::filesystem::path& inner, const std::filesystem::path& outer) {
    // The relative form of "/a/b" from "/a" is "b", equal paths give ".", and "/x" from "/a" gives
    // "../x". It is empty when no relation exists, such as between an absolute and a relative
    // path.
    const auto relative = inner.lexically_normal().lexically_relative(outer.lexically_normal());
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace mevo
