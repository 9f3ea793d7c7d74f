/*
 * Checks the rules that decide whether text typed into a settings field is stored. For each text,
 * accepted gives the number to store or nothing, and refusal gives the message to show or nothing.
 * The two are tested side by side because exactly one of them may have a value: otherwise a field
 * could reject input silently or complain about a value it has stored.
 */
#include <gtest/gtest.h>

#include "models/TypedFieldRules.h"

namespace mevo {
namespace typed_field_rules_test {

namespace rules = typed_fields;

TEST(TypedFieldRulesTest, WholeNumbersAreStoredOnlyInsideTheirRange) {
    struct Case {
        const rules::WholeNumberRule& rule;
        const char* typed;
        std::optional<std::int64_t> stored;
    };
    // Both ends of a range are allowed, and their neighbours just outside are refused: 1024 passes
    // and 1023 does not. The whole text has to be a number, so blanks, trailing letters and
    // "8080.0" fail, though a leading plus is allowed. The 20-digit port does not fit into 64 bits
    // and must be refused, not wrapped or cut to the maximum.
    const Case cases[] = {
        {rules::serverPort, "8484", 8484},       {rules::serverPort, "1024", 1024},
        {rules::serverPort, "65535", 65535},     {rules::serverPort, "+8080", 8080},
        {rules::serverPort, "70000", {}},        {rules::serverPort, "1023", {}},
        {rules::serverPort, "0", {}},            {rules::serverPort, "-8080", {}},
        {rules::serverPort, "80a", {}},          {rules::serverPort, " 8080", {}},
        {rules::serverPort, "", {}},             {rules::serverPort, "8080.0", {}},
        {rules::serverPort, "99999999999999999999", {}},
        {rules::thumbnailMaxWidth, "32", 32},    {rules::thumbnailMaxWidth, "8192", 8192},
        {rules::thumbnailMaxWidth, "31", {}},    {rules::thumbnailMaxWidth, "8193", {}},
        {rules::remotePrintPollInterval, "10", 10}, {rules::remotePrintPollInterval, "9", {}},
        {rules::remotePrintPollInterval, "3600", 3600}, {rules::remotePrintPollInterval, "3601", {}},
        {rules::orderSheetHoldSeconds, "0", 0},  {rules::orderSheetHoldSeconds, "-1", {}},
        {rules::orderSheetHoldSeconds, "600", 600}, {rules::orderSheetHoldSeconds, "601", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rules::accepted(c.rule, c.typed), c.stored) << c.rule.key << " \"" << c.typed << '"';
        const auto line = rules::refusal(c.rule, c.typed);
        EXPECT_EQ(line.has_value(), !c.stored.has_value()) << c.rule.key << " \"" << c.typed << '"';
        if (line) EXPECT_EQ(*line, c.rule.refusal);
    }
}

TEST(TypedFieldRulesTest, PricesAreStoredOnlyWhenTheWholeTextIsAnAmount) {
    struct Case {
        const char* typed;
        std::optional<double> stored;
    };
    // Plain digits with at most one point are accepted, from 0 to 99999.99. Exponents,
    // hexadecimal, "inf" and "nan" are refused although strtod would read them, so the rule cannot
    // rely on such a parser alone.
    const Case cases[] = {
        {"12", 12.0},  {"12.50", 12.5}, {"0", 0.0},     {"99999.99", 99999.99}, {".5", 0.5},
        {"12abc", {}}, {"12,50", {}},   {"-1", {}},     {"100000", {}},         {"", {}},
        {"1e3", {}},   {"0x10", {}},    {"inf", {}},    {"nan", {}},            {" 12", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rules::accepted(rules::price, c.typed), c.stored) << '"' << c.typed << '"';
        EXPECT_EQ(rules::refusal(rules::price, c.typed).has_value(), !c.stored.has_value()) << '"' << c.typed << '"';
    }
    // Fixes the wording itself; the loop in the test above only compares the message with the
    // rule's own text.
    EXPECT_EQ(rules::refusal(rules::serverPort, "70000").value_or(""), "Port must be 1024-65535");
}

}  // namespace typed_field_rules_test
}  // namespace mevo
