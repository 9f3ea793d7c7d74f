#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <pugixml.hpp>

namespace mevo {

// The catalog file for a name: "<needle>.xml" itself when the folder holds it, else the first
// name, in sorted order, that contains the needle and ends in ".xml". None for an empty
// needle or a folder that cannot be listed.
std::optional<std::filesystem::path> findCatalogFile(const std::filesystem::path& folder, const std::string& needle);

// The file's XML document; null when it cannot be read or parsed.
std::unique_ptr<pugi::xml_document> tryLoadXMLDocument(const std::filesystem::path& file);

// The output document named by `url` (a file path) or, failing that, by `name` in the
// outputs folder; null when neither gives a readable document.
std::unique_ptr<pugi::xml_document> loadCatalogOutput(const std::filesystem::path& outputsFolder, const std::string& name,
                                                      const std::string& url);

}  // namespace mevo
