#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <pugixml.hpp>

namespace mevo {

// An XML file that could not be read or parsed; the text names the file and the reason.
class XMLReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Everything a file holds: the declaration, comments, processing instructions and the
// doctype survive, so a document written back loses nothing but insignificant white space.
inline constexpr unsigned kXMLParseKeepAll = pugi::parse_full;

// Reads and parses a whole XML file. Throws XMLReadError when the file cannot be read, is
// not well-formed or has no root element.
std::unique_ptr<pugi::xml_document> loadXMLDocument(const std::filesystem::path& file,
                                                    unsigned options = kXMLParseKeepAll);

// A node as the platform's pretty printer writes it: nested elements on their own lines,
// four spaces per level, no declaration, no line feed after the last line.
std::string prettyPrintedXML(const pugi::xml_node& node);

// All the text inside a node, its descendants' text and CDATA joined in document order.
std::string textContent(const pugi::xml_node& node);

// A whole document in the same form, with its declaration and a final line feed.
std::string prettyPrintedXMLDocument(const pugi::xml_document& document);

}  // namespace mevo
