#pragma once

#include <stdexcept>
#include <string>

namespace mevo {

// The refusals of a catalogue file read; what() is the text the kiosk gets with a 500.
class CatalogError : public std::runtime_error {
public:
    enum class Kind { fileNotFound, pathTraversal };

    // `path` exactly as the caller gave it.
    static CatalogError fileNotFound(const std::string& path) { return {Kind::fileNotFound, "File not found: " + path}; }
    static CatalogError pathTraversal() { return {Kind::pathTraversal, "Invalid file path"}; }

    Kind kind() const { return kind_; }

private:
    CatalogError(Kind kind, const std::string& description) : std::runtime_error(description), kind_(kind) {}
    Kind kind_;
};

}  // namespace mevo
