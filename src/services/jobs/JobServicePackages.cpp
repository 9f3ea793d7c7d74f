#include <algorithm>
#include <system_error>

#include "platform/XmlDocument.h"
#include "services/jobs/JobService.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The catalog file for a name: "<needle>.xml" itself when the folder holds it, else the first
// name, in sorted order, that contains the needle and ends in ".xml". Sorting keeps the pick
// the same on every file system; the exact name keeps "4x6" from picking "14x6.xml".
std::optional<fs::path> catalogFile(const fs::path& folder, const std::string& needle) {
    if (needle.empty()) return std::nullopt;
    std::error_code error;
    fs::directory_iterator listing(folder, error);
    if (error) return std::nullopt;
    std::vector<std::string> names;
    for (const auto& entry : listing) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    const std::string exact = needle + ".xml";
    if (std::binary_search(names.begin(), names.end(), exact)) return folder / exact;
    for (const auto& name : names) {
        if (endsWith(name, ".xml") && name.find(needle) != std::string::npos) return folder / name;
    }
    return std::nullopt;
}

std::unique_ptr<pugi::xml_document> tryLoad(const fs::path& file) {
    try {
        return loadXMLDocument(file);
    } catch (const XMLReadError&) {
        return nullptr;
    }
}

void appendTemplatePaths(const pugi::xml_node& output, std::vector<std::string>& paths) {
    for (const pugi::xml_node& templateNode : output.children("template")) {
        if (const pugi::xml_node filepath = templateNode.child("filepath")) paths.push_back(textContent(filepath));
    }
}

}  // namespace

std::unique_ptr<pugi::xml_document> JobService::loadOutputDocument(const std::string& name,
                                                                   const std::string& url) const {
    if (!url.empty()) {
        std::error_code error;
        if (fs::is_regular_file(url, error)) {
            if (auto document = tryLoad(url)) return document;
        }
    }
    const auto file = catalogFile(folders_.outputs, name);
    if (!file) return nullptr;
    return tryLoad(*file);
}

std::optional<JobService::ResolvedPackage> JobService::resolvePackage(const std::string& packageId) const {
    const auto file = catalogFile(folders_.packages, packageId);
    if (!file) return std::nullopt;
    const auto document = tryLoad(*file);
    if (!document) return std::nullopt;
    const pugi::xml_node root = document->document_element();

    ResolvedPackage package;
    const pugi::xml_attribute nameAttribute = root.attribute("name");
    const pugi::xml_attribute pluAttribute = root.attribute("plucode");
    package.id = nameAttribute ? nameAttribute.value() : packageId;
    package.pluCode = pluAttribute ? pluAttribute.value() : packageId;

    pugi::xml_node packageNode = root.child("package");
    if (!packageNode) return std::nullopt;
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
        packageNode.insert_copy_before(resolved, output);
        packageNode.remove_child(output);
    }
    package.inlineBlock = prettyPrintedXML(packageNode);
    return package;
}

}  // namespace mevo
