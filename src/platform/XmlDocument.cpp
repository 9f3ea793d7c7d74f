#include "platform/XmlDocument.h"

#include <sstream>

namespace mevo {

std::unique_ptr<pugi::xml_document> loadXMLDocument(const std::filesystem::path& file, unsigned options) {
    auto document = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result result = document->load_file(file.c_str(), options);
    if (!result) {
        std::string reason = result.description();
        if (result.status != pugi::status_file_not_found && result.status != pugi::status_io_error &&
            result.status != pugi::status_out_of_memory) {
            reason += " at offset " + std::to_string(result.offset);
        }
        throw XMLReadError("Cannot read XML document " + file.filename().string() + ": " + reason);
    }
    if (!document->document_element()) {
        throw XMLReadError("Cannot read XML document " + file.filename().string() + ": No document element found");
    }
    return document;
}

std::string prettyPrintedXML(const pugi::xml_node& node) {
    std::ostringstream out;
    node.print(out, "    ", pugi::format_indent, pugi::encoding_utf8);
    std::string text = std::move(out).str();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

std::string textContent(const pugi::xml_node& node) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) return node.value();
    struct Collector : pugi::xml_tree_walker {
        std::string text;
        bool for_each(pugi::xml_node& descendant) override {
            if (descendant.type() == pugi::node_pcdata || descendant.type() == pugi::node_cdata) text += descendant.value();
            return true;
        }
    } collector;
    // traverse takes a non-const node but only reads through it here.
    pugi::xml_node(node).traverse(collector);
    return std::move(collector.text);
}

std::string prettyPrintedXMLDocument(const pugi::xml_document& document) {
    std::ostringstream out;
    document.save(out, "    ", pugi::format_indent, pugi::encoding_utf8);
    return std::move(out).str();
}

}  // namespace mevo
