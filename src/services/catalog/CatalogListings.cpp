/*
 * Builds the name-sorted lists of packages and preview templates, parsing the XML files anew on
 * each call with the service's mutex held. Packages come from the top level of their folder alone,
 * while templates come through the recursive walk and are kept only below one sub-folder. A file
 * that does not parse is dropped from the packages, but a template stays listed under its file
 * name.
 */
#include <algorithm>
#include <system_error>

#include "platform/LocaleCollator.h"
#include "platform/Unicode.h"
#include "platform/XmlDocument.h"
#include "services/catalog/CatalogFolderWalk.h"
#include "services/catalog/CatalogService.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPreviewTemplatesFolder = "preview templates/";

bool hasXMLExtension(const fs::path& file) { return unicode::toLower(file.extension().string()) == ".xml"; }

// The parsed file, or none when it cannot be read or has no root element.
std::unique_ptr<pugi::xml_document> documentOf(const fs::path& file) {
    try {
        return loadXMLDocument(file);
    } catch (const XMLReadError&) {
        return nullptr;
    }
}

// Stable, so items whose names collate as equal keep the order in which the disk listing gave
// them.
template <typename Item>
void sortByDisplayName(std::vector<Item>& items) {
    const LocaleCollator collator;
    std::stable_sort(items.begin(), items.end(),
                     [&](const Item& a, const Item& b) { return collator.less(a.displayName(), b.displayName()); });
}

}  // namespace

std::vector<PackageInfo> CatalogService::packages() {
    std::lock_guard lock(mutex_);
    std::vector<PackageInfo> packages;
    std::error_code error;
    fs::directory_iterator listing(folders_.packages, error);
    if (error) return packages;
    for (; listing != fs::directory_iterator(); listing.increment(error)) {
        if (error) break;
        const fs::path& location = listing->path();
        const std::string name = location.filename().string();
        if (name.empty() || name.front() == '.' || !hasXMLExtension(location)) continue;
        std::error_code statusError;
        if (!fs::is_regular_file(location, statusError) || !isServableCatalogPath(folders_.packages, name)) continue;
        const auto document = documentOf(location);
        if (!document) continue;
        const pugi::xml_node root = document->document_element();
        // A missing attribute reads as an empty string, so XML of some other sort, with neither
        // name nor code, is passed over below. One of the two is enough to be listed.
        PackageInfo package{root.attribute("name").value(), root.attribute("plucode").value()};
        if (package.name.empty() && package.pluCode.empty()) continue;
        packages.push_back(std::move(package));
    }
    sortByDisplayName(packages);
    return packages;
}

std::vector<TemplateInfo> CatalogService::templates() {
    std::lock_guard lock(mutex_);
    std::vector<TemplateInfo> templates;
    walkCatalogFolder(folders_.templates, [&](const CatalogItem& item) {
        if (!hasXMLExtension(item.location)) return;
        // Lower-cased for the comparison only; the path handed out keeps its case. The slash
        // ending the prefix makes it match a whole folder name: "Preview Templates/a.xml" passes,
        // "Preview Templates Old/a.xml" does not.
        if (!unicode::toLower(item.relativePath).starts_with(kPreviewTemplatesFolder)) return;
        std::string name;
        if (const auto document = documentOf(item.location)) name = document->document_element().attribute("name").value();
        if (name.empty()) name = item.location.stem().string();
        templates.push_back({std::move(name), item.relativePath});
    });
    sortByDisplayName(templates);
    return templates;
}

}  // namespace mevo
