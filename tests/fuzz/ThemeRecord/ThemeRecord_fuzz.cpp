// The theme-side readers: theme.json (kiosks publish it, bundles carry it), ThemeIndex.json
// and bundle.json. A reader either refuses the text with wire::ReadError or returns a record
// that is written as a theme file and read back as itself.
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "models/Theme.h"
#include "models/ThemeIndex.h"
#include "models/ThemeJson.h"
#include "models/WireRecord.h"

namespace {

using namespace mevo;

bool isFinite(const nlohmann::json& document) {
    try {
        wire::requireFinite(document);
        return true;
    } catch (const wire::EncodeError&) {
        return false;
    }
}

template <typename T>
std::optional<T> readOrRefuse(const nlohmann::json& document) {
    try {
        return wire::read<T>(document);
    } catch (const wire::ReadError&) {
        return std::nullopt;
    }
}

// Writes the record as a file and reads that text back; nullopt when writing refused a
// number that is not finite, which only a document holding one may cause.
template <typename T>
std::optional<T> throughFile(const T& value, const nlohmann::json& document) {
    std::string text;
    try {
        text = themeJsonText(value.toJson());
    } catch (const wire::EncodeError& error) {
        if (isFinite(document)) fuzz::fail(error.what(), __FILE__, __LINE__);
        return std::nullopt;
    }
    FUZZ_REQUIRE(text.find("null") == std::string::npos || document.dump().find("null") != std::string::npos);
    return T::fromJson(wire::parseBody(text));
}

template <typename T>
void roundTrip(const nlohmann::json& document) {
    const auto value = readOrRefuse<T>(document);
    if (!value) return;
    if (const auto again = throughFile(*value, document)) FUZZ_REQUIRE(*again == *value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nlohmann::json document;
    try {
        document = wire::parseBody(fuzz::bytesOf(data, size));
    } catch (const wire::ReadError&) {
        return 0;
    }
    roundTrip<Theme>(document);
    roundTrip<ThemeIndex>(document);
    if (const auto manifest = readOrRefuse<ThemeBundleManifest>(document)) {
        if (const auto again = throughFile(*manifest, document)) FUZZ_REQUIRE(again->toJson() == manifest->toJson());
    }
    return 0;
}
