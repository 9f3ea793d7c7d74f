// The property-list reader (binary and XML, as photographers' sidecars come), the sidecar
// flags read from what it returns, and the writer: a value read writes out in both forms
// and reads back as itself (XML keeps whole seconds of a date).
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "FuzzSupport.h"
#include "platform/PropertyList.h"
#include "platform/Unicode.h"
#include "services/images/ImageSidecars.h"

namespace {

using namespace mevo;

enum class Form { binary, xml };

// Equal as the form carries it: NaN matches NaN, binary dates to the microsecond and XML
// dates to the whole second.
bool sameValue(const plist::Value& read, const plist::Value& original, Form form) {
    if (const auto* a = read.real(); a && original.real()) {
        const double b = *original.real();
        return (std::isnan(*a) && std::isnan(b)) || *a == b;
    }
    if (const auto* a = read.date(); a && original.date()) {
        const double b = original.date()->secondsSinceReferenceDate;
        // libplist turns a binary date's seconds into whole microseconds by truncation, and
        // loses the sign of one between -1 and 0.
        if (form == Form::xml) {
            // Whole seconds, toward zero before the reference date.
            const double whole = a->secondsSinceReferenceDate;
            return whole == std::floor(b) || whole == std::trunc(b);
        }
        const double expected = b > -1 && b < 0 ? -b : b;
        return std::fabs(a->secondsSinceReferenceDate - b) <= 1.5e-6 || std::fabs(a->secondsSinceReferenceDate - expected) <= 1.5e-6;
    }
    if (const auto* a = read.array(); a && original.array()) {
        const auto& b = *original.array();
        if (a->size() != b.size()) return false;
        for (std::size_t i = 0; i < a->size(); ++i) {
            if (!sameValue((*a)[i], b[i], form)) return false;
        }
        return true;
    }
    if (const auto* a = read.dictionary(); a && original.dictionary()) {
        const auto& b = *original.dictionary();
        if (a->size() != b.size()) return false;
        for (auto i = a->begin(), j = b.begin(); i != a->end(); ++i, ++j) {
            if (i->first != j->first || !sameValue(i->second, j->second, form)) return false;
        }
        return true;
    }
    return read == original;
}

// For the report of a mismatch.
std::string describe(const plist::Value& value) {
    if (const auto* flag = value.boolean()) return *flag ? "true" : "false";
    if (const auto* number = value.integer()) return std::to_string(*number);
    if (const auto* real = value.real()) return std::to_string(*real) + "r";
    if (const auto* text = value.string()) return "'" + *text + "'(" + std::to_string(text->size()) + ")";
    if (const auto* data = value.data()) return "<" + std::to_string(data->bytes.size()) + " bytes>";
    if (const auto* date = value.date()) return std::to_string(date->secondsSinceReferenceDate) + "d";
    std::string out;
    if (const auto* array = value.array()) {
        for (const auto& element : *array) out += describe(element) + ", ";
        return "[" + out + "]";
    }
    if (const auto* dictionary = value.dictionary()) {
        for (const auto& [key, element] : *dictionary) out += "'" + key + "': " + describe(element) + ", ";
        return "{" + out + "}";
    }
    return "unsupported";
}

bool writableText(std::string_view text) {
    return text.find('\0') == std::string_view::npos && unicode::isValidUtf8(text);
}

// A kind this layer does not model, text libplist would cut short, or a date past the 32-bit
// seconds libplist writes (a hostile binary date reads as one).
bool writerMayRefuse(const plist::Value& value) {
    if (std::holds_alternative<plist::Unsupported>(value.storage())) return true;
    if (const auto* date = value.date()) {
        const double whole = std::floor(date->secondsSinceReferenceDate);
        return !(whole >= std::numeric_limits<std::int32_t>::min() && whole <= std::numeric_limits<std::int32_t>::max());
    }
    if (const auto* text = value.string()) return !writableText(*text);
    if (const auto* array = value.array()) {
        for (const auto& element : *array) {
            if (writerMayRefuse(element)) return true;
        }
    }
    if (const auto* dictionary = value.dictionary()) {
        for (const auto& [key, element] : *dictionary) {
            if (!writableText(key) || writerMayRefuse(element)) return true;
        }
    }
    return false;
}

void roundTrip(const plist::Value& value, const std::optional<std::string>& written, Form form) {
    if (!written) {
        if (!writerMayRefuse(value)) {
            std::fprintf(stderr, "refused: %s\n", describe(value).c_str());
            fuzz::fail("the writer refused a value it can carry", __FILE__, __LINE__);
        }
        return;
    }
    const auto again = plist::parse(*written);
    FUZZ_REQUIRE(again.has_value());
    if (!sameValue(*again, value, form)) {
        std::fprintf(stderr, "read:    %s\nwritten: %s\nread back: %s\n", describe(value).c_str(), written->c_str(),
                     describe(*again).c_str());
        fuzz::fail("a value written does not read back as itself", __FILE__, __LINE__);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto value = plist::parse(fuzz::bytesOf(data, size));
    if (!value) return 0;
    for (const auto& [name, flags] : sidecarFlags(*value)) FUZZ_REQUIRE(!name.empty() && name.find('/') == std::string::npos);
    roundTrip(*value, plist::toBinary(*value), Form::binary);
    roundTrip(*value, plist::toXml(*value), Form::xml);
    return 0;
}
