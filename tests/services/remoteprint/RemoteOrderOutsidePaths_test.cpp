#include <gtest/gtest.h>

#include <map>

#include "services/jobs/JobFolderLayout.h"
#include "services/remoteprint/RemoteOrderFixture.h"

// An order's paths come from the pickup service: one that leads out of the images folder
// must never reach the renderer, nor be confirmed as printed.
namespace mevo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOutsideSecret = "outside-the-images-folder";

class RemoteOutsidePathTest : public testing::RemoteOrderFixture {
protected:
    RemoteOutsidePathTest() {
        // What a path leaving the images folder would reach: beside it, in the home folder.
        testing::writeBytes(home.path() / "etc" / "hostname", kOutsideSecret);
        testing::writeJpeg(images / "06-20-2025" / "GOOD_1.jpg", 8, 8);
    }

    static RemotePrintItem local(const std::string& printId, const std::string& code, const std::string& location) {
        auto out = item(printId, code, std::nullopt);
        out.localFileLocation = location;
        return out;
    }

    // job.xml of every job in the fulfilment folder, by print id.
    std::map<std::string, std::string> jobDocuments() const {
        std::map<std::string, std::string> out;
        for (const auto& name : names(fulfillment)) {
            const auto text = readFile(fulfillment / name / "job.xml").value_or("");
            const auto start = text.find("<printid>") + 9;
            out[text.substr(start, text.find("</printid>") - start)] = text;
        }
        return out;
    }

    // No file of the fulfilment folder holds what lies outside the images folder.
    bool nothingOutsideWasCopied() const {
        for (const auto& entry : fs::recursive_directory_iterator(fulfillment)) {
            if (entry.is_regular_file() && readFile(entry.path()).value_or("").find(kOutsideSecret) != std::string::npos) {
                return false;
            }
        }
        return true;
    }

    // The first element `name` after `after` (the package block holds a filepath of its own).
    static std::string element(const std::string& document, const std::string& name, const std::string& after = "") {
        const auto start = document.find("<" + name + ">", document.find(after)) + name.size() + 2;
        return document.substr(start, document.find("</" + name + ">", start) - start);
    }
};

TEST_F(RemoteOutsidePathTest, AnItemLeadingOutIsReportedAndOnlyTheGoodOneConfirmed) {
    auto& remote = makeWorkingService();
    pickup.offer(order("ORD-1", RemotePrintRoute::pickup,
                       {local("P-bad", "GOOD", "06-20-2025/../../etc/hostname"),
                        local("P-good", "GOOD", "06-20-2025/GOOD_1.jpg")}));
    EXPECT_TRUE(remote.pollNow());

    const auto documents = jobDocuments();
    ASSERT_EQ(documents.size(), 2u);
    const auto& bad = documents.at("P-bad");
    EXPECT_EQ(element(bad, "image1"), "");
    EXPECT_EQ(element(bad, "filepath", "<allimages>"), "");
    EXPECT_EQ(bad.find(".."), std::string::npos) << bad;
    EXPECT_EQ(element(documents.at("P-good"), "image1"), mirroredImagePath(images, "06-20-2025/GOOD_1.jpg"));
    EXPECT_TRUE(nothingOutsideWasCopied());

    const auto reports = pickup.posts("errorjob");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].at("orderid"), "ORD-1");
    EXPECT_EQ(reports[0].at("message"), "Image path outside the images folder: P-bad");
    const auto confirmations = pickup.posts("confirmjob");
    ASSERT_EQ(confirmations.size(), 1u);
    EXPECT_EQ(confirmations[0].at("orderid"), "ORD-1");
    EXPECT_EQ(log.count("ERROR REMOTE PRINT: job ORD-1 item P-bad: Image path outside the images folder"), 1);
    const auto lastError = onLoop([&] { return appState->remotePrintLastError(); });
    EXPECT_EQ(lastError, "Image path outside the images folder");
}

// Every field that could act as a path; an order whose every item leads out is reported and
// never confirmed, and nothing of it is fetched. A missing image inside the folder is no error.
TEST_F(RemoteOutsidePathTest, EachPathFieldIsHeldToTheImagesFolder) {
    struct Case {
        const char* name;
        RemotePrintItem item;
        bool outside;
    };
    auto withFileName = local("P-file", "GOOD", "");
    withFileName.filename = "../../etc/hostname";
    auto download = item("P-code-download", "../../x", serveImage("/i.jpg", imageOfSize(60000)));
    const Case cases[] = {
        {"location", local("P-location", "GOOD", "../etc/hostname"), true},
        {"absolute location", local("P-absolute", "GOOD", (home.path() / "etc" / "hostname").string()), true},
        {"code", local("P-code", "../../x", "06-20-2025/GOOD_1.jpg"), true},
        {"file name", withFileName, true},
        {"code of a download", download, true},
        {"not there yet", local("P-later", "LATER", "06-20-2025/LATER_1.jpg"), false},
    };
    auto& remote = makeWorkingService();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string orderId = std::string("ORD-") + c.item.printId;
        pickup.offer(order(orderId, RemotePrintRoute::ship, {c.item}));
        EXPECT_EQ(remote.pollNow(), !c.outside);
        const auto reports = pickup.posts("errorjob");
        const auto confirmations = pickup.posts("confirmjob");
        const bool reported = !reports.empty() && reports.back().at("orderid") == orderId;
        const bool confirmed = !confirmations.empty() && confirmations.back().at("orderid") == orderId;
        EXPECT_EQ(reported, c.outside);
        EXPECT_EQ(confirmed, !c.outside);

        const auto document = jobDocuments().at(c.item.printId);
        EXPECT_EQ(document.find(".."), std::string::npos) << document;
        EXPECT_EQ(document.find("etc/hostname"), std::string::npos) << document;
        if (c.outside) {
            EXPECT_EQ(element(document, "image1"), "");
        }
    }
    EXPECT_TRUE(nothingOutsideWasCopied());
    for (const auto& request : pickup.server().requests()) EXPECT_NE(request.request.method, http::HTTPRequest::Method::GET);
}

}  // namespace
}  // namespace mevo
