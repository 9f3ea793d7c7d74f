/*
 * Renders receipt lines to a real PDF, reads it back as words with page numbers and positions, and
 * checks where the text landed. Each test goes through render, which also remembers the file so
 * that its fonts can be inspected afterwards. The checks cover margins, wrapping, column alignment
 * and page breaks.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "platform/AtomicFile.h"
#include "services/receipts/ReceiptDocument.h"
#include "support/PdfReader.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

using testing::PdfLayout;
using testing::PdfWord;

// Content from 5 pt left and 10 pt top, 280 pt wide, 10 pt clear at the bottom; the tools
// measure glyph boxes, so a little room either side.
constexpr double kLeft = 5;
constexpr double kTop = 10;
constexpr double kRight = 5 + 280;
constexpr double kBottomMargin = 10;
constexpr double kSlack = 1;

class ReceiptDocumentTest : public ::testing::Test {
protected:
    // Writes to the same file each time, so lastFile always refers to the latest rendering.
    // writeFileAtomically returns something only on failure.
    PdfLayout render(const std::vector<ReceiptLine>& lines, MediaSize paper = kLetterPaper) {
        const auto file = home.path() / "receipt.pdf";
        EXPECT_FALSE(writeFileAtomically(file, receiptPdf(lines, paper)));
        lastFile = file;
        return testing::pdfWords(file);
    }

    static void expectInsideTheMargins(const PdfLayout& layout) {
        for (const auto& word : layout.words) {
            SCOPED_TRACE(word.text + " on page " + std::to_string(word.page));
            // Page numbers start at 1 and the vector at 0. Heights are measured down from the top,
            // so the lower limit depends on the page: for 841.89 pt it is 841.89 - 10 + 1 =
            // 832.89.
            const auto& page = layout.pages.at(static_cast<std::size_t>(word.page - 1));
            EXPECT_GE(word.xMin, kLeft - kSlack);
            EXPECT_LE(word.xMax, kRight + kSlack);
            EXPECT_GE(word.yMin, kTop - kSlack);
            EXPECT_LE(word.yMax, page.height - kBottomMargin + kSlack);
        }
    }

    static const PdfWord& word(const PdfLayout& layout, const std::string& text) {
        for (const auto& w : layout.words) {
            if (w.text == text) return w;
        }
        ADD_FAILURE() << "no word " << text;
        // Static, so the returned reference stays valid after a failed lookup and the test can go
        // on.
        static const PdfWord none;
        return none;
    }

    testing::TempHome home;
    std::filesystem::path lastFile;
};

TEST_F(ReceiptDocumentTest, TextStartsAtTheMarginsAndStaysWithinTheWidth) {
    // Ninety letters without a space leave no natural place to break, so the line has to be split
    // inside the word.
    const std::string longName(90, 'W');
    const std::vector<ReceiptLine> lines = {
        {"Pier Photo", ReceiptStyle::heading},
        {"Order: A1", ReceiptStyle::body},
        {longName + " $1.00", ReceiptStyle::body},
        {"TOTAL                     $1.00", ReceiptStyle::heading},
    };
    const auto layout = render(lines, MediaSize{226.77, 841.89});
    ASSERT_EQ(layout.pages.size(), 1u);
    EXPECT_NEAR(layout.pages[0].width, 226.77, 0.01);
    EXPECT_NEAR(layout.pages[0].height, 841.89, 0.01);
    expectInsideTheMargins(layout);
    const auto& first = word(layout, "Pier");
    EXPECT_NEAR(first.xMin, kLeft, kSlack);
    EXPECT_NEAR(first.yMin, kTop, 2.5);
    // The long name wraps inside the width instead of running off it.
    int pieces = 0;
    for (const auto& w : layout.words) pieces += w.text.starts_with("WWW") ? 1 : 0;
    EXPECT_GE(pieces, 2);
}

// An accented letter takes two bytes in UTF-8 but one column in print. Both prices must start at
// the same x, which also needs a font of fixed width.
TEST_F(ReceiptDocumentTest, PricesOfAccentedAndPlainNamesLineUpInMonospace) {
    const std::vector<ReceiptLine> lines = {
        {"Caf\u00e9                      $3.00", ReceiptStyle::body},
        {"Cafe                      $4.00", ReceiptStyle::body},
        {"TOTAL                     $7.00", ReceiptStyle::heading},
    };
    const auto layout = render(lines);
    EXPECT_NEAR(word(layout, "$3.00").xMin, word(layout, "$4.00").xMin, 0.01);
    EXPECT_EQ(word(layout, "Caf\u00e9").text, "Caf\u00e9");
    const auto fonts = testing::pdfFontNames(lastFile);
    // Without this, the loop below would pass on an empty list.
    ASSERT_FALSE(fonts.empty());
    for (const auto& font : fonts) EXPECT_NE(font.find("Mono"), std::string::npos) << font;
}

TEST_F(ReceiptDocumentTest, ALongReceiptRunsOverSeveralPagesAndLosesNoLine) {
    std::vector<ReceiptLine> lines;
    constexpr int kItems = 5000;
    for (int i = 1; i <= kItems; ++i) lines.push_back({"Item                      #" + std::to_string(i), ReceiptStyle::body});
    const auto layout = render(lines);
    EXPECT_GT(layout.pages.size(), 10u);
    expectInsideTheMargins(layout);
    int expected = 1;
    int page = 1;
    // Relies on the words coming in reading order. Only the "#" words are numbered, and the page
    // may stay the same or grow but not go back.
    for (const auto& w : layout.words) {
        if (!w.text.starts_with("#")) continue;
        EXPECT_EQ(w.text, "#" + std::to_string(expected)) << "in order, none left out";
        EXPECT_GE(w.page, page);
        page = w.page;
        ++expected;
    }
    // Catches items missing at the end, which the loop alone would not notice: after #5000 the
    // counter stands at 5001.
    EXPECT_EQ(expected, kItems + 1);
}

}  // namespace
}  // namespace mevo
