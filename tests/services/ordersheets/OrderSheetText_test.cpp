/*
 * Draws order sheets onto a PDF page in a temporary folder and checks the text that can be read
 * back from it. The fixture renders a Sheet, finishes the PDF and hands its path to a reader that
 * returns either text lines or words with their positions. The line tests check wording, order and
 * counts, and the word test checks where overlong text ends. Every rendering writes the same file
 * name, so a second drawing in a test replaces the first.
 */
#include <gtest/gtest.h>

#include <cairo-pdf.h>

#include <algorithm>
#include <regex>

#include "platform/Drawing.h"
#include "services/ordersheets/OrderSheetRenderer.h"
#include "support/PdfReader.h"
#include "support/TempHome.h"

namespace mevo::testing {
namespace {

using Sheet = OrderSheetRenderer::OrderSheet;

constexpr double kPdfWidth = 1200;
constexpr double kPdfHeight = 1800;
// 0.06 * 1200 gives 72 points, so text may run as far right as x = 1128.
constexpr double kPdfMargin = 0.06 * kPdfWidth;

Sheet::Item item(std::string code, std::string plu = "4x6", std::optional<std::string> route = std::nullopt) {
    return {std::move(code), std::move(plu), std::move(route), std::nullopt};
}

// The sheet drawn on a PDF page of the same size in points, read back by poppler's tools.
class OrderSheetTextTest : public ::testing::Test {
protected:
    std::filesystem::path pdfOf(const Sheet& sheet) {
        const auto file = home.path() / "sheet.pdf";
        {
            const CairoSurface surface(cairo_pdf_surface_create(file.c_str(), kPdfWidth, kPdfHeight));
            const auto context = drawingOn(surface.get());
            OrderSheetRenderer::draw(context.get(), sheet, kPdfWidth, kPdfHeight, home.path() / "images");
            // Finishing writes out the rest of the PDF. The surrounding block then releases the
            // context and the surface before the path is handed to a reader, which needs a
            // complete file.
            cairo_surface_finish(surface.get());
        }
        return file;
    }
    std::vector<std::string> lines(const Sheet& sheet) { return pdfTextLines(pdfOf(sheet)); }
    std::vector<PdfWord> words(const Sheet& sheet) { return pdfWords(pdfOf(sheet)).words; }

    TempHome home;
};

TEST_F(OrderSheetTextTest, HeaderLinesInOrderWithCodesOnceAndTheCustomerBlock) {
    Sheet sheet;
    sheet.orderId = "A-12/3";
    sheet.account = "venue";
    sheet.location = "Gate 2";
    sheet.routeSummary = "Pickup + Ship to home";
    sheet.dateText = "2025-03-13 10:00:00";
    sheet.shipAddress = "1 Main St\n\nSpringfield";
    sheet.customerName = "Ana Pérez";
    sheet.customerPhone = "555-0100";
    sheet.customerEmail = "ana@example.com";
    sheet.table = "  7 \n";
    // The repeated ABC and the empty code are deliberate: the codes line lists each code once and
    // skips the empty one, while the count at the end of the header still says 4 prints.
    sheet.items = {item("ABC"), item(""), item("ABC"), item("XYZ", "", "ship")};

    const auto got = lines(sheet);
    const std::vector<std::string> header = {"ORDER SHEET",
                                             "Order A-12/3",
                                             "Code: ABC, XYZ",
                                             "Table: 7",
                                             "Ana Pérez",
                                             "555-0100 · ana@example.com",
                                             "venue · Gate 2",
                                             "Delivery: Pickup + Ship to home",
                                             "Ship to:",
                                             "1 Main St",
                                             "Springfield",
                                             "2025-03-13 10:00:00",
                                             "4 prints"};
    // The loop below indexes got by header position, so a shorter result has to stop the test
    // here.
    ASSERT_GE(got.size(), header.size());
    for (std::size_t i = 0; i < header.size(); ++i) {
        // pdftotext writes the wide gaps of the contact line as single spaces.
        EXPECT_EQ(std::regex_replace(got[i], std::regex(" +"), " "), header[i]) << i;
    }
    // What follows the header is the rows. An empty code is drawn as a dash, and the last item,
    // with an empty PLU and the route "ship", shows "Ship" where the others show their PLU.
    const std::vector<std::string> rows(got.begin() + static_cast<long>(header.size()), got.end());
    EXPECT_EQ(rows, (std::vector<std::string>{"ABC", "PLU 4x6", "\u2014", "PLU 4x6", "ABC", "PLU 4x6", "XYZ", "Ship"}));
}

TEST_F(OrderSheetTextTest, APhoneWithoutANameShowsTheContactLineAlone) {
    Sheet sheet;
    sheet.orderId = "B1";
    sheet.customerPhone = "555-0100";
    sheet.customerName = "";
    sheet.items = {item("Q1")};
    const auto got = lines(sheet);
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got[0], "ORDER SHEET");
    EXPECT_EQ(got[1], "Order B1");
    EXPECT_EQ(got[2], "Code: Q1");
    EXPECT_EQ(got[3], "555-0100");
    EXPECT_EQ(got[4], "1 print");
}

TEST_F(OrderSheetTextTest, RowsThatDoNotFitAreCountedInTheMoreLine) {
    Sheet sheet;
    sheet.orderId = "C1";
    // The codes run from R100 to R139, all four characters long, which is how the loop below
    // recognises a row.
    for (int i = 0; i < 40; ++i) sheet.items.push_back(item("R" + std::to_string(100 + i)));
    const auto got = lines(sheet);
    int shown = 0;
    // Stays at -1 when no line matches, so a missing "more" line fails the check that more is
    // above zero.
    int more = -1;
    const std::regex moreLine(R"(\+ (\d+) more)");
    for (const auto& line : got) {
        if (line.size() == 4 && line[0] == 'R') ++shown;
        std::smatch match;
        if (std::regex_match(line, match, moreLine)) more = std::stoi(match[1]);
    }
    EXPECT_GT(shown, 0);
    EXPECT_GT(more, 0);
    // No row may vanish silently: those drawn and those counted in the "more" line must add up to
    // all 40.
    EXPECT_EQ(shown + more, 40);
    EXPECT_NE(std::find(got.begin(), got.end(), "40 prints"), got.end());

    sheet.items.resize(5);
    const auto five = lines(sheet);
    EXPECT_EQ(std::count_if(five.begin(), five.end(), [](const std::string& line) { return line.find("more") != std::string::npos; }), 0);
}

TEST_F(OrderSheetTextTest, TextWiderThanItsSpaceIsCutInsideTheMargin) {
    Sheet sheet;
    sheet.orderId = std::string(200, 'O');
    sheet.items = {item(std::string(200, 'W'))};
    // Two hundred letters would run far past the page; poppler reads the cut line back as the
    // whole text (the "…" glyph stands for the letters it replaces), ending at the margin.
    int cut = 0;
    for (const auto& word : words(sheet)) {
        // Keeps only words made up entirely of O and W, which leaves out labels such as "Order"
        // and "Code:".
        if (word.text.find_first_not_of("OW") != std::string::npos) continue;
        ++cut;
        EXPECT_EQ(word.text.size(), 200u);
        EXPECT_LE(word.xMax, kPdfWidth - kPdfMargin + 0.5) << word.text;
        // Together the two bounds put the right edge between 1068 (1200 - 72 - 60) and 1128.5, so
        // text cut much too short fails as well as text that overruns.
        EXPECT_GT(word.xMax, kPdfWidth - kPdfMargin - 0.05 * kPdfWidth) << "cut far too early: " << word.text;
    }
    EXPECT_EQ(cut, 3);  // the order line, the codes line and the row's code
}

}  // namespace
}  // namespace mevo::testing
