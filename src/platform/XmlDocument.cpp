/*
 * Loads XML files into pugixml documents and turns nodes back into text. Loading checks the file,
 * reads it whole, parses it and then checks for a root; each failing step throws with its own
 * reason. The printing and text functions work on any node or document handed to them and change
 * nothing in it.
 */
#include "platform/XmlDocument.h"

#include <sstream>
#include <system_error>

#include "platform/AtomicFile.h"

namespace mevo {

std::unique_ptr<pugi::xml_document> loadXMLDocument(const std::filesystem::path& file, unsigned options) {
    const std::string name = file.filename().string();
    // Read here rather than by pugixml: its own reader sizes a folder as a huge file.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        throw XMLReadError("Cannot read XML document " + name + ": " +
                           (std::filesystem::exists(file, error) ? "Not a file" : "File was not found"));
    }
    const auto bytes = readFile(file);
    if (!bytes) throw XMLReadError("Cannot read XML document " + name + ": The file could not be read");

    auto document = std::make_unique<pugi::xml_document>();
    // load_buffer copies the bytes, so the document outlives the local buffer.
    const pugi::xml_parse_result result = document->load_buffer(bytes->data(), bytes->size(), options);
    if (!result) {
        throw XMLReadError("Cannot read XML document " + name + ": " + result.description() + " at offset " +
                           std::to_string(result.offset));
    }
    // Options that accept fragments let a text without a root parse successfully; this check still
    // refuses it.
    if (!document->document_element()) {
        throw XMLReadError("Cannot read XML document " + name + ": No document element found");
    }
    return document;
}

std::string prettyPrintedXML(const pugi::xml_node& node) {
    std::ostringstream out;
    // The printer ends its output with a line feed, which is stripped below so that the result can
    // be embedded.
    node.print(out, "    ", pugi::format_indent, pugi::encoding_utf8);
    std::string text = std::move(out).str();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

std::string textContent(const pugi::xml_node& node) {
    // traverse visits only descendants, so a text node passed in directly would otherwise give an
    // empty string.
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) return node.value();
    struct Collector : pugi::xml_tree_walker {
        std::string text;
        bool for_each(pugi::xml_node& descendant) override {
            if (descendant.type() == pugi::node_pcdata || descendant.type() == pugi::node_cdata) text += descendant.value();
            // Returning false would end the walk at this node. Going on through the whole tree,
            // <a>x<b>y</b>z</a> gives "xyz".
            return true;
        }
    } collector;
    // traverse takes a non-const node but only reads through it here.
    pugi::xml_node(node).traverse(collector);
    return std::move(collector.text);
}

std::string prettyPrintedXMLDocument(const pugi::xml_document& document) {
    std::ostringstream out;
    // Unlike print, save writes a declaration, adding a default one when the document has none.
    document.save(out, "    ", pugi::format_indent, pugi::encoding_utf8);
    return std::move(out).str();
}

}  // namespace mevo
