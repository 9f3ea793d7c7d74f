/*
 * Checks which package and template files the catalog lists, what it takes from their XML and in
 * what order they come back. Each test mixes files that belong in the listing with files that do
 * not, then compares the result entry by entry, so the indexes pin the order as well. The fixture
 * fixes ICU's default locale before each test.
 */
#include <unicode/locid.h>

#include "services/catalog/CatalogFixture.h"

namespace mevo::testing {
namespace {

namespace fs = std::filesystem;

class CatalogListingsTest : public CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        // ICU otherwise takes its default locale from the machine's settings, which could change a
        // locale-dependent order from one machine to another.
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_US"), status);
    }
};

TEST_F(CatalogListingsTest, PackagesAreReadFromTheRootElementAndSortedIgnoringCase) {
    put(base / "Packages" / "magnet.xml", R"(<package name="magnet" plucode="1203"/>)");
    put(base / "Packages" / "Banner.XML", R"(<package name="Banner"/>)");
    put(base / "Packages" / "plu-only.xml", R"(<package plucode="0042"/>)");
    put(base / "Packages" / "neither.xml", R"(<package other="x"/>)");
    put(base / "Packages" / "broken.xml", "<package name=");
    put(base / "Packages" / "notes.txt", R"(<package name="Text"/>)");
    put(base / "Packages" / ".hidden.xml", R"(<package name="Hidden"/>)");
    put(base / "Packages" / "Sub" / "deep.xml", R"(<package name="Deep"/>)");
    put(base / "Packages" / "Zebra.xml", R"(<package name="Zebra" PLUCODE="9"/>)");

    const auto packages = catalog().packages();
    // Nine files give four entries: one without either attribute, one malformed, one .txt, one
    // hidden and one in a subfolder are left out, while the upper-case .XML counts.
    ASSERT_EQ(packages.size(), 4u);
    EXPECT_EQ(packages[0], (PackageInfo{"", "0042"}));
    EXPECT_EQ(packages[1], (PackageInfo{"Banner", ""}));
    // In plain byte order "Zebra" would come before "magnet", since capitals sort first.
    EXPECT_EQ(packages[2], (PackageInfo{"magnet", "1203"}));
    EXPECT_EQ(packages[3], (PackageInfo{"Zebra", ""}));  // attribute names are exact: "plucode"
}

TEST_F(CatalogListingsTest, OnlyPreviewTemplatesAreListedWithTheirNameOrFileName) {
    put(base / "Templates" / "Preview Templates" / "4x6" / "Hearts.xml", R"(<template name="Hearts"/>)");
    put(base / "Templates" / "preview templates" / "plain.xml", R"(<template/>)");
    put(base / "Templates" / "Preview Templates" / "empty-name.xml", R"(<template name=""/>)");
    put(base / "Templates" / "Preview Templates" / "broken.xml", "<template");
    put(base / "Templates" / "Summer" / "x.xml", R"(<template name="Summer"/>)");
    put(base / "Templates" / "Holiday" / "preview templates" / "y.xml", R"(<template name="Deep"/>)");
    put(base / "Templates" / "Preview Templates" / ".hidden.xml", R"(<template name="Hidden"/>)");
    put(base / "Templates" / "Preview Templates" / "readme.txt", "text");

    const auto templates = catalog().templates();
    // Unlike packages, subfolders count and a malformed file is still listed. The preview folder
    // is matched in either case, but only directly under Templates, so the one inside Holiday is
    // left out.
    ASSERT_EQ(templates.size(), 4u);
    // With no usable name, the file name without its extension stands in.
    EXPECT_EQ(templates[0], (TemplateInfo{"broken", "Preview Templates/broken.xml"}));
    EXPECT_EQ(templates[1], (TemplateInfo{"empty-name", "Preview Templates/empty-name.xml"}));
    EXPECT_EQ(templates[2], (TemplateInfo{"Hearts", "Preview Templates/4x6/Hearts.xml"}));
    EXPECT_EQ(templates[3], (TemplateInfo{"plain", "preview templates/plain.xml"}));
    // The text in brackets is the path without its leading preview folder.
    EXPECT_EQ(templates[2].displayName(), "Hearts (4x6/Hearts.xml)");
}

TEST_F(CatalogListingsTest, MissingFoldersGiveEmptyListings) {
    EXPECT_TRUE(catalog().packages().empty());
    EXPECT_TRUE(catalog().templates().empty());
}

}  // namespace
}  // namespace mevo::testing
