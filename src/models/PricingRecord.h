#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "models/WireRecord.h"

// What the pricing records share beyond the wire rules: their decoding defaults (a missing
// or null member takes the field's default, while a present member of another kind still
// fails the document), new record ids, enumerations by raw text, and the percent figure of
// the labels.
namespace mevo::pricing {

// An id that the document lacks becomes a new random one.
std::string idOrNew(const wire::ObjectReader& reader);

template <typename T>
T defaulted(const wire::ObjectReader& reader, const char* key, T fallback) {
    auto value = reader.optional<T>(key);
    return value ? std::move(*value) : std::move(fallback);
}

// An enumeration read by its raw text, compared exactly; any other text or kind fails.
template <typename E, std::size_t N>
E readEnumeration(const nlohmann::json& json, const std::string& path,
                  const std::array<std::pair<E, std::string_view>, N>& cases) {
    if (json.is_string()) {
        const auto& raw = json.get_ref<const std::string&>();
        for (const auto& [value, name] : cases) {
            if (raw == name) return value;
        }
    }
    throw wire::ReadError(wire::ReadError::Kind::wrongFormat, path);
}

template <typename E, std::size_t N>
std::string_view enumerationText(E value, const std::array<std::pair<E, std::string_view>, N>& cases) {
    for (const auto& [candidate, name] : cases) {
        if (candidate == value) return name;
    }
    return cases.front().second;
}

// Whether a fraction's percentage is finite and, rounded, fits 64 bits: what the labels
// need to show it.
bool percentFits(double fraction);

// A fraction as a whole percentage, halves away from zero (0.125 -> "13"); "?" unless
// percentFits.
std::string percentFigure(double fraction);

// `value` with `decimals` decimals (0 to 9) and a point whatever the locale, as "%.Nf" in the
// C locale; "?" when not finite.
std::string fixedFigure(double value, int decimals);

// A money amount with two decimals and a point whatever the locale (5 -> "5.00"); "?" when
// not finite.
std::string moneyFigure(double amount);
// "$" and the money figure (12.5 -> "$12.50"), as staff read amounts.
std::string moneyText(double amount);

}  // namespace mevo::pricing
