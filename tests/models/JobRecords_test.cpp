/*
 * Pins the JSON form of the job and order records: which keys a body must have, which may be
 * missing, and what is written back. Two builders make a complete job body and a complete order
 * body around one shared edits object, and the tests alter a fresh copy to see whether wire::read
 * still accepts it. Accepted records go through toJson and are compared with the body or read
 * again, so both directions have to agree. A refused body must raise wire::ReadError, and an
 * unwritable value wire::EncodeError.
 */
#include <gtest/gtest.h>

#include <functional>

#include "models/JobRecords.h"
#include "models/OrderRecords.h"
#include "models/WireRecord.h"

namespace mevo {
namespace {

using nlohmann::json;

// These 18 keys drive the required-key test and also give the expected size of a written
// PhotoEdits. A key added to the record must be added here and in editsBody, or the size check and
// the valid bodies fail.
const char* const photoEditsKeys[] = {"exposure", "sharpness", "sepia",      "highlights", "shadows", "red",
                                      "green",    "blue",      "hue",        "saturation", "brightness",
                                      "contrast", "gamma",     "shiftX",     "shiftY",     "zoom",    "rotation",
                                      "photoEffect"};

json editsBody() {
    return {{"exposure", 0.5},   {"sharpness", 0.4}, {"sepia", 0},      {"highlights", 1},   {"shadows", 0},
            {"red", 1.2},        {"green", 1},       {"blue", 1},       {"hue", 0},          {"saturation", 1},
            {"brightness", 0},   {"contrast", 1},    {"gamma", 1},      {"shiftX", 0.1},     {"shiftY", -0.1},
            {"zoom", 1.5},       {"rotation", 90},   {"photoEffect", "bw"}};
}

// Builds a new object on each call, so a test may erase or overwrite keys without affecting
// another case. The optional kioskId and logoEnabled are present and have to be erased where their
// absence matters.
json jobBody() {
    return {{"code", "ABC123"},
            {"currentImage", {{"id", "0123456789ab"}, {"relativePath", "2024-06-01/ABC123_1.jpg"}}},
            {"allImages", json::array({{{"id", "0123456789ab"}, {"relativePath", "2024-06-01/ABC123_1.jpg"}}})},
            {"templatePath", "Prints/4x6 Portrait.xml"},
            {"packageId", "PLU-4X6"},
            {"edits", editsBody()},
            {"layerOverrides", {{"image1", {{"dx", 3}, {"dy", -2.5}}}}},
            {"kioskId", "kiosk-1"},
            {"logoEnabled", true}};
}

// The single item has an empty layerOverrides and a false logoEnabled, so the round trip shows
// that neither is dropped as if it were absent.
json orderBody() {
    json item = {{"packageId", "PLU-4X6"}, {"imageId", "0123456789ab"}, {"edits", editsBody()},
                 {"layerOverrides", json::object()}, {"logoEnabled", false}, {"templatePath", "4x6.xml"}};
    return {{"code", "ABC123"},
            {"items", json::array({item})},
            {"orderInfo",
             {{"subtotal", 20}, {"discount", 2.5}, {"tax", 1.4}, {"total", 18.9}, {"promoCode", "SUMMER"},
              {"paymentMethod", "card"}}},
            {"kioskId", "kiosk-2"}};
}

// Runs 18 keys through two kinds of damage and two record types, 72 bodies in all. A null must
// fail just like a missing key, so neither may quietly fall back to the defaults that PhotoEdits
// carries.
TEST(JobRecordsTest, EveryPhotoEditsKeyIsRequired) {
    for (const char* key : photoEditsKeys) {
        for (const bool asNull : {false, true}) {
            json body = jobBody();
            if (asNull) body["edits"][key] = nullptr;
            else body["edits"].erase(key);
            EXPECT_THROW(wire::read<JobRequest>(body), wire::ReadError) << key << (asNull ? " null" : " missing");

            // Here the edits sit inside an element of items, so a failure in one nested item has
            // to refuse the entire order.
            json order = orderBody();
            if (asNull) order["items"][0]["edits"][key] = nullptr;
            else order["items"][0]["edits"].erase(key);
            EXPECT_THROW(wire::read<OrderRequest>(order), wire::ReadError) << key << (asNull ? " null" : " missing");
        }
    }
}

// In a job, layerOverrides must be an object but may be empty. In an order, items must be present
// but may be empty, while orderInfo may be null or missing. Once orderInfo is there, paymentMethod
// is required and promoCode is not.
TEST(JobRecordsTest, ReadingTable) {
    struct Case {
        const char* name;
        std::function<json()> body;
        bool isOrder;
        // When false, the read must throw wire::ReadError; an exception of an unrelated type fails
        // the row too.
        bool reads;
    };
    // Value types are strict: the number 1 is no boolean for logoEnabled, and the text "2" is no
    // number for zoom.
    const Case cases[] = {
        {"job as sent", [] { return jobBody(); }, false, true},
        {"job with empty layerOverrides", [] { auto b = jobBody(); b["layerOverrides"] = json::object(); return b; },
         false, true},
        {"job without layerOverrides", [] { auto b = jobBody(); b.erase("layerOverrides"); return b; }, false, false},
        {"job with null layerOverrides", [] { auto b = jobBody(); b["layerOverrides"] = nullptr; return b; }, false,
         false},
        {"layer offset missing dy", [] { auto b = jobBody(); b["layerOverrides"]["image1"].erase("dy"); return b; },
         false, false},
        {"job without optionals", [] { auto b = jobBody(); b.erase("kioskId"); b.erase("logoEnabled"); return b; },
         false, true},
        {"logoEnabled as 1", [] { auto b = jobBody(); b["logoEnabled"] = 1; return b; }, false, false},
        {"allImages element without relativePath",
         [] { auto b = jobBody(); b["allImages"][0].erase("relativePath"); return b; }, false, false},
        {"edits number as text", [] { auto b = jobBody(); b["edits"]["zoom"] = "2"; return b; }, false, false},
        {"job without edits", [] { auto b = jobBody(); b.erase("edits"); return b; }, false, false},
        {"order as sent", [] { return orderBody(); }, true, true},
        {"order with null orderInfo", [] { auto b = orderBody(); b["orderInfo"] = nullptr; return b; }, true, true},
        {"order without orderInfo", [] { auto b = orderBody(); b.erase("orderInfo"); return b; }, true, true},
        {"order with empty items", [] { auto b = orderBody(); b["items"] = json::array(); return b; }, true, true},
        {"order without items", [] { auto b = orderBody(); b.erase("items"); return b; }, true, false},
        {"orderInfo without paymentMethod", [] { auto b = orderBody(); b["orderInfo"].erase("paymentMethod"); return b; },
         true, false},
        {"orderInfo without promoCode", [] { auto b = orderBody(); b["orderInfo"].erase("promoCode"); return b; }, true,
         true},
        {"item without layerOverrides", [] { auto b = orderBody(); b["items"][0].erase("layerOverrides"); return b; },
         true, false},
        {"item without templatePath and logoEnabled",
         [] { auto b = orderBody(); b["items"][0].erase("templatePath"); b["items"][0].erase("logoEnabled"); return b; },
         true, true},
    };
    for (const auto& c : cases) {
        const json body = c.body();
        if (c.isOrder) {
            if (c.reads) EXPECT_NO_THROW(wire::read<OrderRequest>(body)) << c.name;
            else EXPECT_THROW(wire::read<OrderRequest>(body), wire::ReadError) << c.name;
        } else {
            if (c.reads) EXPECT_NO_THROW(wire::read<JobRequest>(body)) << c.name;
            else EXPECT_THROW(wire::read<JobRequest>(body), wire::ReadError) << c.name;
        }
    }
}

TEST(JobRecordsTest, JobRequestReadsEveryField) {
    const auto request = wire::read<JobRequest>(jobBody());
    EXPECT_EQ(request.code, "ABC123");
    EXPECT_EQ(request.currentImage, (ImageReference{"0123456789ab", "2024-06-01/ABC123_1.jpg"}));
    ASSERT_EQ(request.allImages.size(), 1u);
    EXPECT_EQ(request.templatePath, "Prints/4x6 Portrait.xml");
    EXPECT_EQ(request.packageId, "PLU-4X6");
    EXPECT_EQ(request.edits.red, 1.2);
    EXPECT_EQ(request.edits.sepia, 0);
    EXPECT_EQ(request.edits.rotation, 90);
    EXPECT_EQ(request.edits.photoEffect, "bw");
    EXPECT_EQ(request.layerOverrides.at("image1"), (LayerOffset{3, -2.5}));
    EXPECT_EQ(request.kioskId, "kiosk-1");
    EXPECT_EQ(request.logoEnabled, true);
    // Compares entire records, so a field lost or altered in writing shows up even where the
    // checks above look at only a part, such as the size of allImages.
    EXPECT_EQ(wire::read<JobRequest>(request.toJson()), request);
}

TEST(JobRecordsTest, AbsentOptionalsAreWrittenBackWithoutTheirKeys) {
    auto body = jobBody();
    body.erase("kioskId");
    body.erase("logoEnabled");
    const auto written = wire::read<JobRequest>(body).toJson();
    EXPECT_FALSE(written.contains("kioskId"));
    EXPECT_FALSE(written.contains("logoEnabled"));
    // Equality with the reduced body also rules out an absent option being written as null.
    EXPECT_EQ(written, body);

    auto order = orderBody();
    // A null orderInfo reads as absent and is then left out, so the written order no longer equals
    // its input. Comparing whole bodies as above would fail here, hence the checks on single keys.
    order["orderInfo"] = nullptr;
    order.erase("kioskId");
    order["items"][0].erase("templatePath");
    const auto writtenOrder = wire::read<OrderRequest>(order).toJson();
    EXPECT_FALSE(writtenOrder.contains("orderInfo"));
    EXPECT_FALSE(writtenOrder.contains("kioskId"));
    EXPECT_FALSE(writtenOrder["items"][0].contains("templatePath"));
    EXPECT_TRUE(writtenOrder["items"][0].contains("logoEnabled"));
}

TEST(JobRecordsTest, OrderRequestRoundTrips) {
    const auto order = wire::read<OrderRequest>(orderBody());
    // Stops the test on an empty optional, since dereferencing one below would be undefined.
    ASSERT_TRUE(order.orderInfo.has_value());
    EXPECT_EQ(order.orderInfo->promoCode, "SUMMER");
    EXPECT_EQ(order.orderInfo->total, 18.9);
    ASSERT_EQ(order.items.size(), 1u);
    EXPECT_TRUE(order.items[0].layerOverrides.empty());
    EXPECT_EQ(order.items[0].logoEnabled, false);
    // nlohmann compares integers and floating-point numbers by value, so the subtotal 20 matches
    // 20.0 whichever of the two is written.
    EXPECT_EQ(order.toJson(), orderBody());
}

TEST(JobRecordsTest, NeutralPhotoEditsAreWrittenWithTheirDefaults) {
    const json written = PhotoEdits{}.toJson();
    // The read at the end of this test needs each of the 18 keys, so together with this size check
    // no key can be missing or extra.
    EXPECT_EQ(written.size(), std::size(photoEditsKeys));
    EXPECT_EQ(written["sharpness"], 0.4);
    // Neutral does not mean zero throughout: sepia and zoom rest at 1.0 and sharpness at 0.4, but
    // exposure at 0.0.
    EXPECT_EQ(written["sepia"], 1.0);
    EXPECT_EQ(written["zoom"], 1.0);
    EXPECT_EQ(written["exposure"], 0.0);
    EXPECT_EQ(written["photoEffect"], "none");
    EXPECT_EQ(wire::read<PhotoEdits>(written), PhotoEdits{});
}

TEST(JobRecordsTest, RepliesAreWrittenWithEveryField) {
    const JobResponse job{true, "2024-06-01_10-00-00.000", "Jobs/Pending/2024-06-01_10-00-00.000.zemajob",
                          "Job created"};
    EXPECT_EQ(job.toJson(), (json{{"success", true},
                                  {"jobId", "2024-06-01_10-00-00.000"},
                                  {"jobPath", "Jobs/Pending/2024-06-01_10-00-00.000.zemajob"},
                                  {"message", "Job created"}}));
    EXPECT_EQ(wire::read<JobResponse>(job.toJson()), job);

    const OrderResponse empty{true, "ORD-2024-06-01_10-00-00.000", {}};
    // A reply without jobs still carries an empty list, not a null or a missing key.
    EXPECT_EQ(empty.toJson()["jobs"], json::array());
    const OrderResponse order{true, "ORD-x", {{"job-1", "PLU-1"}, {"job-2", "PLU-2"}}};
    EXPECT_EQ(order.toJson()["jobs"][1], (json{{"jobId", "job-2"}, {"packageId", "PLU-2"}}));
    EXPECT_EQ(wire::read<OrderResponse>(order.toJson()), order);
}

TEST(JobRecordsTest, NonFiniteEditCannotBeWritten) {
    PhotoEdits edits;
    // JSON has no infinity and nlohmann would dump it as null, which the reader refuses for an
    // edit. Writing therefore has to fail first.
    edits.zoom = std::numeric_limits<double>::infinity();
    EXPECT_THROW(edits.toJson(), wire::EncodeError);
}

}  // namespace
}  // namespace mevo
