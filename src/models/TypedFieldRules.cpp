/*
 * Decides whether typed text may be stored under a rule, and supplies the rule's line when it may
 * not. Each refusal runs the matching accepted and reports the opposite, so the two agree on every
 * text.
 */
#include "models/TypedFieldRules.h"

#include <cmath>

#include "platform/NumberText.h"

namespace mevo::typed_fields {

namespace {

template <typename Rule>
std::optional<std::string> lineUnless(const Rule& rule, std::string_view typed) {
    // The test is on the optional and not on the number, so an accepted 0 is not taken for a
    // refusal.
    if (accepted(rule, typed)) return std::nullopt;
    return std::string(rule.refusal);
}

}  // namespace

std::optional<std::int64_t> accepted(const WholeNumberRule& rule, std::string_view typed) {
    const auto number = integerFromString(typed);
    // Both bounds belong to the range: for serverPort, 1024 and 65535 are accepted and 1023 is
    // not.
    if (!number || *number < rule.lowest || *number > rule.highest) return std::nullopt;
    return number;
}

std::optional<double> accepted(const MoneyRule& rule, std::string_view typed) {
    const auto number = doubleFromString(typed);
    // NaN would slip through both range comparisons, since each is false for it; isfinite is what
    // stops it.
    if (!number || !std::isfinite(*number) || *number < rule.lowest || *number > rule.highest) return std::nullopt;
    // A hexadecimal or exponent text reads as a number but is no amount staff would type.
    if (typed.find_first_not_of("+-0123456789.") != std::string_view::npos) return std::nullopt;
    return number;
}

std::optional<std::string> refusal(const WholeNumberRule& rule, std::string_view typed) { return lineUnless(rule, typed); }
std::optional<std::string> refusal(const MoneyRule& rule, std::string_view typed) { return lineUnless(rule, typed); }

}  // namespace mevo::typed_fields
