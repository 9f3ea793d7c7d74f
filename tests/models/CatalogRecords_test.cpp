/*
 * Covers the labels, identities, equality and hashing of the template and package records, then
 * the JSON of the sync manifest. Labels are for display and may shorten a path, whereas id() gives
 * back the stored key. Equality looks at both fields, so records that share an id can still
 * differ.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "models/CatalogRecords.h"
#include "models/WireRecord.h"

namespace mevo {
namespace {

using nlohmann::json;

// A leading "preview templates/" folder is cut from the label in any letter case, but stays when
// it is further down the path. "Preview Templates/Summer/x.xml" named Sample gives "Sample
// (Summer/x.xml)", and without a name the path stands alone, without brackets. id() keeps the full
// path throughout.
TEST(CatalogRecordsTest, TemplateLabels) {
    const struct {
        const char* name;
        const char* path;
        const char* label;
    } cases[] = {
        {"Hearts", "Valentines/hearts.xml", "Hearts (Valentines/hearts.xml)"},
        {"Sample", "Preview Templates/Summer/x.xml", "Sample (Summer/x.xml)"},
        {"", "preview templates/x.xml", "x.xml"},
        {"", "PREVIEW TEMPLATES/Ä/x.xml", "Ä/x.xml"},
        {"Deep", "Holiday/preview templates/x.xml", "Deep (Holiday/preview templates/x.xml)"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const TemplateInfo info{c.name, c.path};
        EXPECT_EQ(info.displayName(), c.label) << c.path;
        EXPECT_EQ(info.id(), c.path);
    }
}

// The PLU is the identity, and the name steps in when the PLU is empty. The label puts the PLU in
// brackets only when both are present.
TEST(CatalogRecordsTest, PackageLabelsAndIdentities) {
    const struct {
        const char* name;
        const char* plu;
        const char* label;
        const char* id;
    } cases[] = {
        {"Magnet", "", "Magnet", "Magnet"},
        {"Magnet", "1203", "Magnet (1203)", "1203"},
        {"", "1203", "1203", "1203"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        const PackageInfo info{c.name, c.plu};
        EXPECT_EQ(info.displayName(), c.label);
        EXPECT_EQ(info.id(), c.id);
    }
}

TEST(CatalogRecordsTest, EqualityAndHashingCoverBothFields) {
    const PackageInfo a{"Magnet", "1203"};
    const PackageInfo b{"Mug", "1203"};
    EXPECT_NE(a, b);
    EXPECT_EQ(a.id(), b.id());
    // The third element equals a, while b shares only its id, so two remain. Hashing or comparing
    // by id alone would leave one.
    const std::unordered_set<PackageInfo> packages{a, b, PackageInfo{"Magnet", "1203"}};
    EXPECT_EQ(packages.size(), 2u);
    const std::unordered_set<TemplateInfo> templates{{"A", "x.xml"}, {"B", "x.xml"}, {"A", "x.xml"}};
    EXPECT_EQ(templates.size(), 2u);
}

TEST(CatalogRecordsTest, ManifestWritesEveryListAndReadsBack) {
    SyncManifestResponse manifest;
    manifest.generatedAt = "2025-03-14T09:26:53Z";
    manifest.graphics.push_back({"Frames/a.png", std::string(64, 'a'), "2025-03-14T09:00:00Z", 12});
    const json written = manifest.toJson();
    EXPECT_EQ(written, json::parse(R"({
        "generatedAt": "2025-03-14T09:26:53Z", "templates": [], "packages": [], "outputs": [],
        "graphics": [{"path": "Frames/a.png", "hash": "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                      "modifiedAt": "2025-03-14T09:00:00Z", "size": 12}]})"));
    EXPECT_EQ(SyncManifestResponse::fromJson(written), manifest);

    // Each bad body is a copy of a valid one with a single change, so the exception can only come
    // from the size field.
    json missingSize = written;
    missingSize["graphics"][0].erase("size");
    EXPECT_THROW(SyncManifestResponse::fromJson(missingSize), wire::ReadError);
    json fractionalSize = written;
    fractionalSize["graphics"][0]["size"] = 1.5;
    EXPECT_THROW(SyncManifestResponse::fromJson(fractionalSize), wire::ReadError);
}

}  // namespace
}  // namespace mevo
