/*
 * Turns a package id into what a job needs from the catalogue: an id, a plucode, the paths of the
 * print templates and the package element as text. resolvePackage parses the package's file, then
 * swaps each output that has a document of its own for the output element found there. Template
 * paths are gathered during that walk, and the text is printed last so that it shows the swapped
 * elements.
 */
#include <algorithm>
#include <system_error>

#include "platform/XmlDocument.h"
#include "services/jobs/CatalogFiles.h"
#include "services/jobs/JobService.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

void appendTemplatePaths(const pugi::xml_node& output, std::vector<std::string>& paths) {
    for (const pugi::xml_node& templateNode : output.children("template")) {
        if (const pugi::xml_node filepath = templateNode.child("filepath")) paths.push_back(textContent(filepath));
    }
}

}  // namespace

std::unique_ptr<pugi::xml_document> JobService::loadOutputDocument(const std::string& name,
                                                                   const std::string& url) const {
    return loadCatalogOutput(folders_.outputs, name, url);
}

std::optional<JobService::ResolvedPackage> JobService::resolvePackage(const std::string& packageId) const {
    const auto file = findCatalogFile(folders_.packages, packageId);
    if (!file) return std::nullopt;
    const auto document = tryLoadXMLDocument(*file);
    if (!document) return std::nullopt;
    const pugi::xml_node root = document->document_element();

    ResolvedPackage package;
    const pugi::xml_attribute nameAttribute = root.attribute("name");
    const pugi::xml_attribute pluAttribute = root.attribute("plucode");
    package.id = nameAttribute ? nameAttribute.value() : packageId;
    package.pluCode = pluAttribute ? pluAttribute.value() : packageId;

    pugi::xml_node packageNode = root.child("package");
    if (!packageNode) return std::nullopt;
    // The package element's id wins over the root's name, which wins over the id asked for: name
    // "A" and id "B" give "B".
    if (const pugi::xml_attribute idAttribute = packageNode.attribute("id")) package.id = idAttribute.value();

    // Collected first: the loop replaces the very nodes it walks.
    std::vector<pugi::xml_node> outputs;
    for (const pugi::xml_node& output : packageNode.children("output")) outputs.push_back(output);
    for (const pugi::xml_node& output : outputs) {
        const auto outputDocument = loadOutputDocument(output.attribute("name").value(), output.attribute("url").value());
        if (!outputDocument) {
            appendTemplatePaths(output, package.printTemplatePaths);
            continue;
        }
        const pugi::xml_node resolved = outputDocument->document_element().child("output");
        if (!resolved) continue;
        appendTemplatePaths(resolved, package.printTemplatePaths);
        // The old node marks the place, so the copy goes in before it is removed and the outputs
        // keep their order. The copy is deep and belongs to this document, so it outlives
        // outputDocument.
        packageNode.insert_copy_before(resolved, output);
        packageNode.remove_child(output);
    }
    package.inlineBlock = prettyPrintedXML(packageNode);
    return package;
}

}  // namespace mevo
