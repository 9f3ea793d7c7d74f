// The depth-limited JSON reader kiosks' theme texts go through, and the carry-over of online
// packages built on it. Any bytes, as old or new theme text: no crash, no deep recursion, and
// a text either comes back unchanged or carries the stored list.
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "models/ThemeJson.h"
#include "models/WireRecord.h"

namespace {

using namespace mevo;

// Iterative, so a broken limit shows as a failed check rather than a stack overflow here.
int depthOf(const nlohmann::json& root) {
    int deepest = 0;
    std::vector<std::pair<const nlohmann::json*, int>> pending{{&root, 0}};
    while (!pending.empty()) {
        const auto [value, depth] = pending.back();
        pending.pop_back();
        if (!value->is_structured()) continue;
        deepest = std::max(deepest, depth + 1);
        for (const auto& element : *value) pending.emplace_back(&element, depth + 1);
    }
    return deepest;
}

constexpr std::string_view kStored = R"({"onlinePackagePlus":["DIG-1","DIG-2"]})";
constexpr std::string_view kFresh = R"({"welcomeTitle":"Hi"})";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = fuzz::bytesOf(data, size);
    bool readable = false;
    try {
        const auto document = wire::parseBody(text);
        FUZZ_REQUIRE(depthOf(document) <= wire::kMaxBodyDepth);
        readable = true;
    } catch (const wire::ReadError&) {
    }

    // As the text being published.
    const auto published = carryOverOnlinePackagePlus(text, kStored);
    if (published != text) {
        FUZZ_REQUIRE(readable);
        const auto written = wire::parseBody(published);
        FUZZ_REQUIRE(written.at("onlinePackagePlus") == nlohmann::json({"DIG-1", "DIG-2"}));
    }
    // As the stored file.
    const auto kept = carryOverOnlinePackagePlus(kFresh, text);
    if (kept != kFresh) {
        FUZZ_REQUIRE(readable);
        const auto written = wire::parseBody(kept);
        FUZZ_REQUIRE(written.at("welcomeTitle") == "Hi" && written.at("onlinePackagePlus").is_array());
    }
    return 0;
}
