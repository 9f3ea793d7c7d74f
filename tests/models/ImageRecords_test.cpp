/*
 * Fixes the JSON of image records, search and browse replies, and the bodies that rotate, reassign
 * or rename images. Replies are compared with literal JSON, so an extra or missing key fails the
 * test. Request bodies are read from text and must match in type, with unknown keys ignored.
 */
#include <gtest/gtest.h>

#include "models/ImageRecords.h"
#include "models/WireRecord.h"

namespace mevo {
namespace {

using nlohmann::json;

TEST(ImageRecordsTest, ImageInfoWritesEveryKeyAndLeavesOutAnAbsentTime) {
    // Zero width and height are written like any other number. Only the missing capture time loses
    // its key, and it returns once a value is set below.
    ImageInfo video{"0123456789ab", "ABC_1.mp4", "06-01-2025/ABC_1.mp4", std::nullopt, 0, 0, 2048, true, false, false};
    const json written = video.toJson();
    EXPECT_EQ(written, json::parse(R"({"id": "0123456789ab", "filename": "ABC_1.mp4",
        "relativePath": "06-01-2025/ABC_1.mp4", "width": 0, "height": 0, "fileSize": 2048,
        "isVideo": true, "hero": false, "addOn": false})"));
    EXPECT_EQ(ImageInfo::fromJson(written), video);
    video.captureTime = "2025-06-01T12:00:00Z";
    EXPECT_EQ(video.toJson()["captureTime"], "2025-06-01T12:00:00Z");
}

TEST(ImageRecordsTest, SearchAndBrowseRepliesKeepEmptyListsAndDropAbsentOptionals) {
    // An empty result list stays as [] so that a reader can loop over it without a check, while
    // the absent last field is dropped.
    const ImageSearchResponse search{"ABC123", {}, 0, std::nullopt};
    EXPECT_EQ(search.toJson(), json::parse(R"({"code": "ABC123", "results": [], "totalCount": 0})"));
    const ImageBrowseResponse browse{"06-01-2025", {{"ABC", {}, std::nullopt, std::nullopt}}};
    EXPECT_EQ(browse.toJson(), json::parse(R"({"date": "06-01-2025", "groups": [{"code": "ABC", "images": []}]})"));
    const ImageMutationResponse refused{false, 0, 0, "Unsupported angle"};
    EXPECT_EQ(refused.toJson(),
              json::parse(R"({"success": false, "renamed": 0, "skipped": 0, "message": "Unsupported angle"})"));
}

TEST(ImageRecordsTest, RequestBodiesReadStrictly) {
    // 90.0 counts as the whole number 90. Reading does not judge the content: a negative angle and
    // an empty id list both pass.
    EXPECT_EQ(wire::readBody<ImageRotateRequest>(R"({"ids": ["a"], "degrees": 90.0})").degrees, 90);
    EXPECT_EQ(wire::readBody<ImageRotateRequest>(R"({"ids": [], "degrees": -90, "extra": 1})").degrees, -90);
    // Each body breaks one rule, among them a fraction, a number as text, a null inside the list
    // and a body that is not an object.
    const char* refused[] = {
        R"({"ids": ["a"], "degrees": 90.5})", R"({"ids": ["a"], "degrees": "90"})", R"({"ids": ["a"]})",
        R"({"ids": [null], "degrees": 90})",  R"({"ids": "a", "degrees": 90})",    R"([])",
    };
    for (const char* body : refused) EXPECT_THROW(wire::readBody<ImageRotateRequest>(body), wire::ReadError) << body;

    EXPECT_THROW(wire::readBody<ImageReassignRequest>(R"({"ids": ["a"]})"), wire::ReadError);
    // A null date means no date, but the number 5 in the same place is refused. Being optional
    // does not excuse a wrong type.
    const auto rename = wire::readBody<CodeRenameRequest>(R"({"fromCode": "a", "toCode": "b", "date": null})");
    EXPECT_EQ(rename, (CodeRenameRequest{"a", "b", std::nullopt}));
    EXPECT_THROW(wire::readBody<CodeRenameRequest>(R"({"fromCode": "a", "toCode": "b", "date": 5})"), wire::ReadError);
}

}  // namespace
}  // namespace mevo
