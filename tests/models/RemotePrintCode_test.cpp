#include <gtest/gtest.h>

#include "models/RemotePrintCode.h"

namespace mevo {
namespace {

using Validation = RemotePrintCode::Validation;

// 24 characters of the code alphabet after "QK".
constexpr const char* kValid = "QK0123456789ABCDEFGHJKMNPQ";

TEST(RemotePrintCodeTest, NormalizeDropsWhiteSpaceAndDashesOnly) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"", ""},
        {"qk-12 34", "qk1234"},
        {"\tA\nB\r\nC\u00A0D\u2003E\u2028F", "ABCDEF"},              // tabs, line breaks, no-break and em spaces
        {"1\u20102\u20113\u20124\u20135\u20146\u20157\u22128", "12345678"},  // every dash and the minus sign
        {"a_b+c\u2016d", "a_b+c\u2016d"},                               // U+2016 is no dash
        {"\u00E9t\u00E9", "\u00E9t\u00E9"},
    };
    for (const auto& c : cases) EXPECT_EQ(RemotePrintCode::normalize(c.in), c.out) << c.in;
}

TEST(RemotePrintCodeTest, ValidateTellsTheFourResults) {
    const std::string valid = kValid;
    auto withBody = [&](std::size_t index, const std::string& replacement) {
        return valid.substr(0, 2 + index) + replacement + valid.substr(3 + index);
    };
    struct Case {
        std::string in;
        Validation expected;
    };
    const Case cases[] = {
        {"", Validation::empty},
        {" \t\n\r\n ", Validation::empty},
        {valid, Validation::valid},
        {valid.substr(0, 25), Validation::wrongForm},  // 23 characters after "QK"
        {valid + "0", Validation::wrongForm},
        {"XK" + valid.substr(2), Validation::wrongForm},
        {"K" + valid.substr(2) + "Q", Validation::wrongForm},
        {withBody(5, "\u00C9"), Validation::wrongForm},  // non-ASCII letter
        {withBody(5, "_"), Validation::wrongForm},
        {withBody(0, "I"), Validation::badCharacter},
        {withBody(7, "O"), Validation::badCharacter},
        {withBody(12, "L"), Validation::badCharacter},
        {withBody(23, "U"), Validation::badCharacter},
        {withBody(23, "u"), Validation::badCharacter},  // upper-cased first
        {"qk01-2345 6789\u2013abcdefgh\u2212jkmnpq", Validation::valid},
        {"  QK 0123 4567 89AB CDEF GHJK MNPQ \n", Validation::valid},
        {"Q-K0123456789ABCDEFGHJKMNPQ", Validation::valid},  // dashes go before the prefix is read
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toString(RemotePrintCode::validate(c.in)), toString(c.expected)) << "\"" << c.in << "\"";
    }
}

TEST(RemotePrintCodeTest, StoredFormIsUpperCaseNormalForm) {
    EXPECT_EQ(RemotePrintCode::storedForm("qk01-2345 6789\u2013abcdefgh\u2212jkmnpq"), kValid);
}

}  // namespace
}  // namespace mevo
