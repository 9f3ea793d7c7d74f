/*
 * Checks how a sheet's page size is found in a small catalog of XML files. layoutSize reads the
 * size from one template, while pageSize goes from a package, chosen by its plucode or file name,
 * through that package's outputs to a template. The fixture writes Packages, Outputs and Templates
 * under one temporary base folder, and each test lays out the chain it needs before asking for the
 * size.
 */
#include <gtest/gtest.h>

#include "services/ordersheets/OrderSheetRenderer.h"
#include "support/TempHome.h"
#include "support/TestImages.h"

namespace mevo::testing {
namespace {

using PageSize = OrderSheetRenderer::PageSize;

class OrderSheetPageSizeTest : public ::testing::Test {
protected:
    void package(const std::string& fileName, const std::string& root) { writeBytes(base / "Packages" / fileName, root); }
    // The template path is written just as given and is read relative to Templates, so a test can
    // also point it elsewhere.
    void output(const std::string& fileName, const std::string& templatePath) {
        writeBytes(base / "Outputs" / fileName,
                   "<output><template><filepath>" + templatePath + "</filepath></template></output>");
    }
    void layoutTemplate(const std::string& path, const std::string& size) {
        writeBytes(base / "Templates" / path, "<template><layout size=\"" + size + "\"/></template>");
    }

    TempHome home;
    // Built from home, so it has to be declared after it.
    const std::filesystem::path base = home.path() / "base";
};

TEST_F(OrderSheetPageSizeTest, LayoutSizeTakesTwoPositiveWholeNumbersWithinTheLargestPage) {
    const struct {
        const char* size;
        std::optional<PageSize> expected;
    } cases[] = {
        {"{1800, 1200}", PageSize{1800, 1200}},
        {"1200 , 1800", PageSize{1200, 1800}},
        {"{{0, 0}, {640.9, 480.2}}", std::nullopt},  // the first two numbers are 0, 0
        {"640.9, 480.2", PageSize{640, 480}},
        {"1200x1800", std::nullopt},
        {"1200", std::nullopt},
        {"1200, 0", std::nullopt},
        {"0.5, 100", std::nullopt},  // width 0 once truncated: no page at all
        {"inf, 5", std::nullopt},
        {"5, nan", std::nullopt},
        {"1e9, 5", std::nullopt},  // a bitmap no machine could hold
        {"16384, 16384.7", PageSize{16384, 16384}},
        {"16385, 100", std::nullopt},
        {"-1200, 1800", std::nullopt},
    };
    // Each case overwrites the same file. Fractions are cut before the limit is applied: 16384.7
    // becomes 16384 and passes, while 16385 is too large.
    for (const auto& c : cases) {
        layoutTemplate("t.xml", c.size);
        EXPECT_EQ(OrderSheetRenderer::layoutSize(base / "Templates" / "t.xml"), c.expected) << c.size;
    }
}

TEST_F(OrderSheetPageSizeTest, OnlyTheRootsOwnLayoutCounts) {
    writeBytes(base / "Templates" / "deep.xml", "<template><group><layout size=\"600, 900\"/></group></template>");
    EXPECT_EQ(OrderSheetRenderer::layoutSize(base / "Templates" / "deep.xml"), std::nullopt);
    // The nested layout comes first in the document, so a search that took the first layout at any
    // depth would return 600 x 900.
    writeBytes(base / "Templates" / "both.xml",
               "<template><group><layout size=\"600, 900\"/></group><layout size=\"700, 1000\"/></template>");
    EXPECT_EQ(OrderSheetRenderer::layoutSize(base / "Templates" / "both.xml"), (PageSize{700, 1000}));
}

TEST_F(OrderSheetPageSizeTest, FollowsThePackageToTheFirstOutputThatGivesASize) {
    // A package file without `plucode` is chosen by its name.
    package("Sheet 4x6.xml",
            "<packages><package id=\"sheet\"><output name=\"zero\"/><output name=\"outside\"/>"
            "<output name=\"good\"/></package></packages>");
    // The outputs are tried in the package's order: the first has a height of 0, the second leads
    // outside, and the third supplies the size.
    output("zero.xml", "zero.xml");
    output("outside.xml", "../../outside.xml");  // the catalog may not lead out of Templates
    output("good.xml", "good.xml");
    layoutTemplate("zero.xml", "1200, 0");
    // The file exists with a usable size exactly where ../../ leads from Templates. If the path
    // were followed, the result would be 300 x 300.
    writeBytes(home.path() / "outside.xml", "<template><layout size=\"300, 300\"/></template>");
    layoutTemplate("good.xml", "600, 900");

    EXPECT_EQ(OrderSheetRenderer::pageSize(base, "4x6"), (PageSize{600, 900}));
    EXPECT_EQ(OrderSheetRenderer::pageSize(base, ""), std::nullopt);
    EXPECT_EQ(OrderSheetRenderer::pageSize(base, "5x7"), std::nullopt);
}

TEST_F(OrderSheetPageSizeTest, APackagesOwnPlucodeChoosesIt) {
    package("a-first.xml", "<packages plucode=\"other\"><package><output name=\"small\"/></package></packages>");
    package("b-media.xml", "<packages plucode=\"SHEETS\"><package><output name=\"large\"/></package></packages>");
    // Neither file name contains "SHEETS", so the plucode alone can select the second package. A
    // wrong choice would show as 100 x 100.
    output("small.xml", "small.xml");
    output("large.xml", "large.xml");
    layoutTemplate("small.xml", "100, 100");
    layoutTemplate("large.xml", "1800, 1200");
    EXPECT_EQ(OrderSheetRenderer::pageSize(base, "SHEETS"), (PageSize{1800, 1200}));
}

}  // namespace
}  // namespace mevo::testing
