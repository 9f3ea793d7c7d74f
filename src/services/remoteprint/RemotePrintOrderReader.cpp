// RemotePrintService::parseJob: an order document of the pickup service read into a
// RemotePrintJob.
#include <array>
#include <cstring>
#include <vector>

#include "platform/Crypto.h"
#include "platform/Unicode.h"
#include "platform/XmlDocument.h"
#include "services/remoteprint/PickupDocument.h"
#include "services/remoteprint/RemotePrintError.h"
#include "services/remoteprint/RemotePrintService.h"

namespace mevo {
namespace {

using pickup_document::childText;
using pickup_document::trimmedChildText;

// Turns the XML of one order into a RemotePrintJob. parseJob loads the text, insists on a root
// element and takes the order id first, because print ids missing from items are derived from it.
// Items are then collected from any depth of the document, while the customer, address and routing
// fields are read from the root. Most of those fields may go by several element names: the lists
// are in order of precedence, and the first name that yields text wins.
template <std::size_t N>
std::optional<std::string> firstNonEmpty(const pugi::xml_node& parent, const std::array<const char*, N>& names) {
    for (const char* name : names) {
        if (auto text = trimmedChildText(parent, name)) return text;
    }
    return std::nullopt;
}

bool hasChildElement(const pugi::xml_node& node) {
    for (const auto& child : node.children()) {
        if (child.type() == pugi::node_element) return true;
    }
    return false;
}

// The separator goes in once there is text before it, so "Reno" alone stays "Reno", and "Reno"
// with "89501" becomes "Reno, 89501".
std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (const auto& part : parts) {
        if (!out.empty()) out += separator;
        out += part;
    }
    return out;
}

// Every run of white space (line breaks included) as one space.
std::string collapsedWhiteSpace(std::string_view text) {
    std::u32string out;
    bool inRun = false;
    for (const char32_t c : unicode::toCodePoints(text)) {
        if (unicode::isWhiteSpace(c)) {
            if (!inRun) out += U' ';
            inRun = true;
        } else {
            out += c;
            inRun = false;
        }
    }
    return unicode::fromCodePoints(out);
}

// Print ids an order leaves out are made from the order id and the item's place, so an order
// offered again prints under the same ids; one taken already moves to the next free number.
class DerivedPrintIds {
public:
    // Slot 0 stands for PRT10000 and slot 89999 for PRT99999, so a derived number has five digits
    // in every case.
    static constexpr int kFirst = 10000;
    static constexpr int kCount = 90000;

    // An id of another shape, or below PRT10000 such as PRT00042, is ignored: derive() could not
    // produce it, so it cannot clash.
    void reserve(const std::string& printId) {
        if (const auto number = numberOf(printId)) take(*number - kFirst);
    }

    std::string derive(const std::string& orderId, std::size_t position) {
        // The line break keeps the two parts apart: without it order "1" at place 12 and order
        // "11" at place 2 would hash the same text.
        const auto digest = sha256(orderId + '\n' + std::to_string(position));
        std::uint64_t bits = 0;
        std::memcpy(&bits, digest.data(), sizeof bits);
        // From the wanted slot the search walks upward and wraps at the end: if PRT99999 is taken,
        // PRT10000 is tried next.
        auto slot = static_cast<int>(bits % kCount);
        // A full range (90,000 ids in one order) keeps the derived number.
        for (int step = 0; step < kCount && taken_[slot]; ++step) slot = (slot + 1) % kCount;
        take(slot);
        return "PRT" + std::to_string(kFirst + slot);
    }

private:
    static std::optional<int> numberOf(const std::string& printId) {
        if (printId.size() != 8 || printId.compare(0, 3, "PRT") != 0) return std::nullopt;
        int number = 0;
        for (std::size_t at = 3; at < 8; ++at) {
            if (printId[at] < '0' || printId[at] > '9') return std::nullopt;
            number = number * 10 + (printId[at] - '0');
        }
        if (number < kFirst) return std::nullopt;
        return number;
    }

    void take(int slot) { taken_[static_cast<std::size_t>(slot)] = true; }

    std::vector<bool> taken_ = std::vector<bool>(kCount, false);
};

// An absent text field becomes "", but hiResCDNUrl stays optional, so a caller can still tell that
// the element was not there. The print id may be left empty here; readItems fills it in when the
// element is absent.
RemotePrintItem readItem(const pugi::xml_node& item) {
    RemotePrintItem out;
    out.printId = childText(item, "printid").value_or("");
    out.code = childText(item, "code").value_or("");
    out.filename = childText(item, "filename").value_or("");
    out.localFileLocation = childText(item, "localfilelocation").value_or("");
    out.pluCode = childText(item, "plucode").value_or("");
    out.hiResCDNUrl = childText(item, "printhirescdn");
    // The length is counted in characters, not bytes: "é.p" is four bytes but three characters, so
    // it gives no image path. localFileLocation keeps the text either way.
    if (unicode::toCodePoints(out.localFileLocation).size() >= 4) out.imagePath = out.localFileLocation;
    out.route = RemotePrintRoute::parse(childText(item, "route"));
    return out;
}

// Finds item elements at any depth, not just under the root. An XPath failure gives an empty list
// instead of failing the order.
std::vector<pugi::xml_node> itemElements(const pugi::xml_document& document) {
    std::vector<pugi::xml_node> items;
    try {
        for (const auto& selected : document.select_nodes("//item")) {
            if (selected.node().type() == pugi::node_element) items.push_back(selected.node());
        }
    } catch (const pugi::xpath_exception&) {
        return {};
    }
    return items;
}

// Works in two passes over two parallel lists, where elements[n] is the source of items[n]. The
// ids the order states must all be reserved before the first is derived. If item 0 has no id and
// hashes to PRT10005 while item 1 states PRT10005, item 0 gets PRT10006; in a single pass both
// would end up with PRT10005.
std::vector<RemotePrintItem> readItems(const pugi::xml_document& document, const std::string& orderId) {
    const auto elements = itemElements(document);
    std::vector<RemotePrintItem> items;
    items.reserve(elements.size());
    DerivedPrintIds derived;
    for (const auto& element : elements) {
        items.push_back(readItem(element));
        if (element.child("printid")) derived.reserve(items.back().printId);
    }
    for (std::size_t position = 0; position < items.size(); ++position) {
        // The presence of the element decides, not its text. The position counts all items,
        // including those with their own id, so the same order read again gives the same result.
        if (!elements[position].child("printid")) items[position].printId = derived.derive(orderId, position);
    }
    return items;
}

// The order here is the precedence: the general "address" counts only when none of the names
// before it gave any text.
constexpr std::array kShipAddressNames = {"shippingaddress", "shipaddress", "shipping_address", "shipto",
                                          "ship_to",         "shipping",    "address"};

// An element that is there but formats to nothing does not end the search, so an empty
// shippingaddress still lets a filled shipto be used.
std::optional<std::string> shipAddress(const pugi::xml_node& order) {
    for (const char* name : kShipAddressNames) {
        const auto element = order.child(name);
        if (!element) continue;
        auto address = RemotePrintService::formatAddress(element);
        if (!address.empty()) return address;
    }
    return std::nullopt;
}

}  // namespace

// An element without child elements is taken as a ready-made address and just trimmed. Otherwise
// the lines are built from the known child names, and a missing part leaves no blank line: name
// "Ann", street "1 Main St", city "Reno" and zip "89501" give "Ann", "1 Main St" and "Reno, 89501"
// on three lines. Children with none of the known names give "", which makes shipAddress try its
// next candidate.
std::string RemotePrintService::formatAddress(const pugi::xml_node& element) {
    if (!hasChildElement(element)) return unicode::trimWhiteSpace(textContent(element));
    std::vector<std::string> lines;
    auto add = [&](std::optional<std::string> line) {
        if (line) lines.push_back(std::move(*line));
    };
    add(firstNonEmpty(element, std::array{"name", "fullname", "recipient", "customer"}));
    add(firstNonEmpty(element, std::array{"address1", "street", "street1", "line1", "address"}));
    add(firstNonEmpty(element, std::array{"address2", "street2", "line2"}));
    std::vector<std::string> place;
    for (auto part : {firstNonEmpty(element, std::array{"city", "town"}),
                      firstNonEmpty(element, std::array{"state", "province", "region"}),
                      firstNonEmpty(element, std::array{"zip", "zipcode", "postalcode", "postal_code", "postcode"})}) {
        if (part) place.push_back(std::move(*part));
    }
    if (!place.empty()) lines.push_back(joined(place, ", "));
    add(firstNonEmpty(element, std::array{"country"}));
    return joined(lines, "\n");
}

// Either half of a split name is enough: with just lastname "Lee" the result is "Lee", and
// customername is not looked at. The whole-name elements are a fallback for when both halves are
// missing.
std::optional<std::string> RemotePrintService::customerName(const pugi::xml_node& order) {
    std::vector<std::string> names;
    if (auto first = firstNonEmpty(order, std::array{"firstname", "first_name"})) names.push_back(std::move(*first));
    if (auto last = firstNonEmpty(order, std::array{"lastname", "last_name"})) names.push_back(std::move(*last));
    if (!names.empty()) return joined(names, " ");
    return firstNonEmpty(order, std::array{"customername", "customer_name", "name", "fullname", "recipient"});
}

RemotePrintJob RemotePrintService::parseJob(std::string_view text) {
    pugi::xml_document document;
    pickup_document::load(document, text);
    const auto root = document.document_element();
    // The poll catches this like any other parse failure and shows it as its error; no order is
    // printed or confirmed.
    if (!root) throw RemotePrintError::invalidXML("No root element");

    RemotePrintJob job;
    // "UNKNOWN" stands in only for a missing attribute; one that is present but empty gives an
    // empty order id.
    const auto id = root.attribute("id");
    job.orderId = id ? id.value() : "UNKNOWN";
    job.items = readItems(document, job.orderId);
    job.deliveryMethod = RemotePrintRoute::parse(childText(root, "deliverymethod"));
    job.account = trimmedChildText(root, "account");
    job.location = trimmedChildText(root, "location");
    job.shipAddress = shipAddress(root);
    job.customerName = customerName(root);
    job.customerPhone =
        firstNonEmpty(root, std::array{"phone", "telephone", "mobile", "phonenumber", "phone_number", "cell"});
    job.customerEmail =
        firstNonEmpty(root, std::array{"email", "emailaddress", "email_address", "customeremail", "customer_email"});
    // Line breaks inside the value would otherwise survive: "Table", a line break and "5" become
    // "Table 5".
    if (auto table = trimmedChildText(root, "table")) job.table = collapsedWhiteSpace(*table);
    return job;
}

}  // namespace mevo
