/*
 * Hands order documents as text to the static parseJob and compares the job that comes back, with
 * no network, settings or service object. Order-level texts are trimmed, blank ones count as
 * missing, and several element names can supply the same field in a fixed preference. Item texts
 * are kept as given, and an item without a print id gets one derived from the document. Text that
 * cannot be read as XML throws XMLReadError, and the last test reads back what the fake's own
 * writer produces.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "platform/XmlDocument.h"
#include "services/remoteprint/RemotePrintError.h"
#include "services/remoteprint/RemotePrintService.h"
#include "support/FakePickupService.h"

namespace mevo {
namespace {

RemotePrintJob parsed(const std::string& body) { return RemotePrintService::parseJob(body); }

TEST(RemotePrintOrderReaderTest, ReadsTheOrderLevelFields) {
    using Field = std::function<std::optional<std::string>(const RemotePrintJob&)>;
    const Field orderId = [](const RemotePrintJob& job) { return job.orderId; };
    const Field address = [](const RemotePrintJob& job) { return job.shipAddress; };
    const Field name = [](const RemotePrintJob& job) { return job.customerName; };
    const Field phone = [](const RemotePrintJob& job) { return job.customerPhone; };
    const Field email = [](const RemotePrintJob& job) { return job.customerEmail; };
    const Field table = [](const RemotePrintJob& job) { return job.table; };
    const Field account = [](const RemotePrintJob& job) { return job.account; };
    // The return type is spelled out because one path returns nullopt and the other a string,
    // which a lambda cannot deduce.
    const Field route = [](const RemotePrintJob& job) -> std::optional<std::string> {
        if (!job.deliveryMethod) return std::nullopt;
        return std::string(job.deliveryMethod->rawValue());
    };
    struct Case {
        std::string body;
        Field field;
        std::optional<std::string> expected;
    };
    // A blank or unusable element lets the next name have its turn: an empty shippingaddress gives
    // way to shipto, and a shipto with just an unknown child gives way to address. A structured
    // address becomes lines, with city and zip sharing one ("Cork, T12") and blank parts left out.
    // First and last name win over fullname. A delivery method is trimmed and lower-cased before
    // matching, and an unknown one gives no route. In a table text each run of white space, line
    // breaks included, becomes one space.
    const Case cases[] = {
        {"<order id=\"42\"/>", orderId, "42"},
        {"<order/>", orderId, "UNKNOWN"},
        {"<order><account>  Harbour \n</account></order>", account, "Harbour"},
        {"<order><account> \n </account></order>", account, std::nullopt},
        {"<order><deliverymethod> Ship\n</deliverymethod></order>", route, "ship"},
        {"<order><deliverymethod>boat</deliverymethod></order>", route, std::nullopt},
        {"<order><shippingaddress> </shippingaddress><shipto>1 Quay St</shipto></order>", address, "1 Quay St"},
        {"<order><shipping><name>Ann Lee</name><street>1 Quay St</street><city>Cork</city><zip>T12</zip></shipping></order>",
         address, "Ann Lee\n1 Quay St\nCork, T12"},
        {"<order><address><street> </street><street1>9 Dock Rd</street1><street2>Flat 2</street2><state>Munster</state>"
         "<country>IE</country></address></order>",
         address, "9 Dock Rd\nFlat 2\nMunster\nIE"},
        {"<order><shipto><unknown>x</unknown></shipto><address>  Pier 3  </address></order>", address, "Pier 3"},
        {"<order><firstname>Ann</firstname></order>", name, "Ann"},
        {"<order><first_name>Ann</first_name><lastname>Lee</lastname><fullname>Other</fullname></order>", name, "Ann Lee"},
        {"<order><fullname>Ann Lee</fullname></order>", name, "Ann Lee"},
        {"<order><firstname> </firstname><name>Ann</name></order>", name, "Ann"},
        {"<order/>", name, std::nullopt},
        {"<order><phone/><mobile> 0871234567 </mobile></order>", phone, "0871234567"},
        {"<order><customer_email>a@b.ie</customer_email></order>", email, "a@b.ie"},
        {"<order><table>Table 4\n\nby the window</table></order>", table, "Table 4 by the window"},
        {"<order><table>4\t   B</table></order>", table, "4 B"},
        {"<order><table>\n</table></order>", table, std::nullopt},
        // Only the first element of a name counts.
        {"<order><phone/><phone>0871234567</phone></order>", phone, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(c.field(parsed(c.body)), c.expected) << c.body;
}

TEST(RemotePrintOrderReaderTest, ReadsEveryItemAsGiven) {
    // The second item sits two levels down in other elements, so items are found at any of these
    // depths and listed in document order.
    const auto job = parsed(
        "<order id=\"7\"><items><item><printid>P1</printid><code> ABC </code><filename>a.jpg</filename>"
        "<localfilelocation>2024/a.jpg</localfilelocation><plucode>4X6</plucode>"
        "<printhirescdn>https://cdn.example/a.jpg</printhirescdn><route> VENDOR</route></item></items>"
        "<group><deeper><item><printid>P2</printid><localfilelocation>a.j</localfilelocation><route>boat</route>"
        "</item></deeper></group></order>");
    // Stops the test on a wrong count, since the lines below index into the list.
    ASSERT_EQ(job.items.size(), 2u);
    const auto& first = job.items[0];
    EXPECT_EQ(first.printId, "P1");
    EXPECT_EQ(first.code, " ABC ");  // item texts are not trimmed
    EXPECT_EQ(first.filename, "a.jpg");
    EXPECT_EQ(first.pluCode, "4X6");
    EXPECT_EQ(first.hiResCDNUrl, "https://cdn.example/a.jpg");
    EXPECT_EQ(first.imagePath, "2024/a.jpg");
    // The route is matched without its leading space and in any letter case, although the code
    // text above keeps its spaces.
    EXPECT_EQ(first.route, RemotePrintRoute::vendor);
    const auto& second = job.items[1];
    EXPECT_EQ(second.printId, "P2");
    EXPECT_EQ(second.code, "");
    EXPECT_EQ(second.hiResCDNUrl, std::nullopt);
    EXPECT_EQ(second.imagePath, std::nullopt);  // three characters
    EXPECT_EQ(second.route, std::nullopt);

    // An order without items is a valid job with an empty list, not a read failure.
    EXPECT_EQ(parsed("<order id=\"8\"><total>3</total></order>").items.size(), 0u);
    // Four characters are enough for an image path, where the three of "a.j" above gave none.
    EXPECT_EQ(parsed("<order><item><localfilelocation>\u00E9t\u00E9s</localfilelocation></item></order>").items[0].imagePath,
              "\u00E9t\u00E9s");  // four characters, more bytes
}

TEST(RemotePrintOrderReaderTest, MissingPrintIdsAreTheSameEachTimeAndDistinct) {
    std::string body = "<order id=\"A-1\">";
    for (int i = 0; i < 50; ++i) body += "<item><code>C" + std::to_string(i) + "</code></item>";
    body += "</order>";
    const auto first = parsed(body);
    const auto again = parsed(body);
    std::set<std::string> ids;
    for (std::size_t i = 0; i < first.items.size(); ++i) {
        const auto& id = first.items[i].printId;
        // PRT and five digits without a leading zero, so the number runs from 10000 to 99999.
        EXPECT_TRUE(std::regex_match(id, std::regex("PRT[1-9][0-9]{4}"))) << id;
        // The id must come out the same when the document is read again, so it cannot rest on
        // chance or on a counter that lives on between calls.
        EXPECT_EQ(id, again.items[i].printId);
        ids.insert(id);
    }
    // The set drops duplicates, so equal sizes mean that the 50 ids differ from one another.
    EXPECT_EQ(ids.size(), first.items.size());
    EXPECT_NE(parsed("<order id=\"A-2\"><item/></order>").items[0].printId, first.items[0].printId);

    // A given id that a derived one would take pushes the derived one on.
    const auto derived = parsed("<order id=\"B\"><item/></order>").items[0].printId;
    // The given id stands after the item that lacks one, so the reader has to know the given ids
    // before it derives any. Read alone, the first item gets the derived id; here that id stays
    // with the second item and the first gets another of the same form.
    const auto taken = parsed("<order id=\"B\"><item/><item><printid>" + derived + "</printid></item></order>");
    EXPECT_EQ(taken.items[1].printId, derived);
    EXPECT_NE(taken.items[0].printId, derived);
    EXPECT_TRUE(std::regex_match(taken.items[0].printId, std::regex("PRT[1-9][0-9]{4}")));
}

TEST(RemotePrintOrderReaderTest, BytesThatAreNoOrderDocumentFail) {
    // In turn: no bytes, no markup, a root element left open, and bytes that are not UTF-8.
    for (const std::string& body : {std::string(""), std::string("not xml"), std::string("<order id=\"1\">"),
                                   std::string("<order id=\"\xFF\xFE\"/>")}) {
        // Caught by hand so that the message can be checked too. An exception of another type is
        // not caught here and fails the test.
        try {
            parsed(body);
            ADD_FAILURE() << "read: " << body;
        } catch (const XMLReadError& error) {
            EXPECT_STRNE(error.what(), "") << body;
        }
    }
}

TEST(RemotePrintOrderReaderTest, ADoctypeIsNeverRead) {
    const auto job = parsed(
        "<?xml version=\"1.0\"?>\n<!DOCTYPE order [<!ENTITY xxe SYSTEM \"file:///etc/passwd\"><!ENTITY big \"boom\">]>\n"
        "<order id=\"1\"><account>&xxe;&big;&amp;</account><item><code>&xxe;</code></item></order>");
    // References to entities declared in the doctype stay in the text as written, so neither the
    // file nor "boom" is put in. The built-in &amp; is still decoded, which leaves the single & at
    // the end.
    EXPECT_EQ(job.account, "&xxe;&big;&");
    ASSERT_EQ(job.items.size(), 1u);
    EXPECT_EQ(job.items[0].code, "&xxe;");
}

TEST(RemotePrintOrderReaderTest, TheFakesOrderDocumentsReadBackWhole) {
    RemotePrintJob job;
    job.orderId = "9001";
    job.deliveryMethod = RemotePrintRoute::ship;
    job.account = "Harbour";
    job.location = "Pier 3";
    job.shipAddress = "1 Quay St";
    job.customerName = "Ann Lee";
    job.customerPhone = "0871234567";
    job.customerEmail = "ann@example.ie";
    job.table = "4";
    // The values go by position, so a field added or moved inside RemotePrintItem shifts them.
    job.items.push_back(RemotePrintItem{"PRT10001", "ABC123", "a.jpg", "2024/a.jpg", "4X6", "https://cdn.example/a.jpg",
                                        "2024/a.jpg", RemotePrintRoute::pickup});
    // The ampersand and angle brackets come back intact only if the writer escapes them. The empty
    // fourth value goes with a missing image path, as an empty location reads back as none.
    job.items.push_back(RemotePrintItem{"PRT10002", "ABC124", "b & <c>.jpg", "", "5X7", std::nullopt, std::nullopt,
                                        std::nullopt});
    // Whole jobs are compared, so a field that the writer or the reader leaves out shows up here.
    EXPECT_EQ(parsed(testing::pickupOrderDocument(job)), job);
}

}  // namespace
}  // namespace mevo
