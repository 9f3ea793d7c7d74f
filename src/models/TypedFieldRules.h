#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What a typed number must be before it is stored, one rule per field: the accepted range
// and the one line staff see when the text is refused. A refused text stores nothing; the
// panes and the preferences import read through the same rules.
namespace mevo::typed_fields {

// A whole number (integerFromString: optional sign, decimal digits, nothing else) within
// [lowest, highest].
struct WholeNumberRule {
    std::string_view key;
    std::int64_t lowest;
    std::int64_t highest;
    std::string_view refusal;
};

// A dollar amount (doubleFromString in the C locale, finite) within [lowest, highest].
struct MoneyRule {
    std::string_view key;
    double lowest;
    double highest;
    std::string_view refusal;
};

// Below 1024 a port needs root on Linux; the listener would fail at the next start.
inline constexpr WholeNumberRule serverPort{"serverPort", 1024, 65535, "Port must be 1024-65535"};
inline constexpr WholeNumberRule thumbnailMaxWidth{"thumbnailMaxWidth", 32, 8192,
                                                   "Thumbnail width must be 32-8192 pixels"};
inline constexpr WholeNumberRule remotePrintPollInterval{"remotePrintPollInterval", 10, 3600,
                                                         "Poll interval must be 10-3600 seconds"};
inline constexpr WholeNumberRule orderSheetHoldSeconds{"orderSheetHoldSeconds", 0, 600,
                                                       "Wait must be 0-600 seconds"};
inline constexpr MoneyRule price{"price", 0.0, 99999.99, "Price must be an amount from 0.00 to 99999.99"};

// The value to store for the typed text, none when the rule refuses it.
std::optional<std::int64_t> accepted(const WholeNumberRule& rule, std::string_view typed);
std::optional<double> accepted(const MoneyRule& rule, std::string_view typed);

// The rule's line for the typed text, none when it is accepted.
std::optional<std::string> refusal(const WholeNumberRule& rule, std::string_view typed);
std::optional<std::string> refusal(const MoneyRule& rule, std::string_view typed);

}  // namespace mevo::typed_fields
