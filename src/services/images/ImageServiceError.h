#pragma once

#include <stdexcept>
#include <string>

namespace mevo {

// The failures of the derivative and composite operations; what() is the description the
// kiosk routes send with a 500. File-system failures are thrown as std::runtime_error.
class ImageServiceError : public std::runtime_error {
public:
    enum class Kind { notFound, unreadable, resizeFailed, invalidName };

    static ImageServiceError notFound(const std::string& id) { return {Kind::notFound, "Image not found: " + id}; }
    static ImageServiceError unreadable(const std::string& id) { return {Kind::unreadable, "Cannot read image: " + id}; }
    static ImageServiceError resizeFailed() { return {Kind::resizeFailed, "Failed to resize image"}; }
    static ImageServiceError invalidName() { return {Kind::invalidName, "Invalid derived image name"}; }

    Kind kind() const { return kind_; }

private:
    ImageServiceError(Kind kind, const std::string& description) : std::runtime_error(description), kind_(kind) {}
    Kind kind_;
};

}  // namespace mevo
