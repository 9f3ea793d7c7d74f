#include "platform/XmpMetadata.h"

#include <exiv2/exiv2.hpp>

#include <mutex>

namespace mevo::xmp {
namespace {

// The toolkit calls back into itself while holding its lock, so the lock is recursive.
std::recursive_mutex& toolkitLock() {
    static std::recursive_mutex lock;
    return lock;
}

void lockToolkit(void* data, bool lock) {
    auto* mutex = static_cast<std::recursive_mutex*>(data);
    if (lock) mutex->lock();
    else mutex->unlock();
}

}  // namespace

void initializeToolkit() {
    static std::once_flag once;
    std::call_once(once, [] { Exiv2::XmpParser::initialize(lockToolkit, &toolkitLock()); });
}

void registerNamespace(const std::string& uri, const std::string& prefix) {
    initializeToolkit();
    Exiv2::XmpProperties::registerNs(uri, prefix);
}

std::optional<std::string> imageMimeType(const std::filesystem::path& path) {
    initializeToolkit();
    try {
        if (Exiv2::ImageFactory::getType(path.string()) == Exiv2::ImageType::none) return std::nullopt;
        const auto image = Exiv2::ImageFactory::open(path.string());
        if (!image.get()) return std::nullopt;
        return image->mimeType();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> setText(const std::filesystem::path& path, const std::string& key, const std::string& value) {
    initializeToolkit();
    // Each encode deletes and registers its namespaces again, one toolkit call at a time, so
    // a write beside another loses its namespace half-way ("Unregistered schema namespace
    // URI") unless the whole read-modify-write holds the toolkit's lock.
    const std::lock_guard lock(toolkitLock());
    try {
        auto image = Exiv2::ImageFactory::open(path.string());
        if (!image.get()) return std::string("cannot open image");
        image->readMetadata();
        image->xmpData()[key] = value;
        image->writeMetadata();
        return std::nullopt;
    } catch (const std::exception& error) {
        // Exiv2::AnyError is a std::exception; a damaged structure can also surface as a plain
        // standard error (a length exiv2 cannot allocate).
        return std::string(error.what());
    }
}

std::optional<std::string> readText(const std::filesystem::path& path, const std::string& key) {
    initializeToolkit();
    const std::lock_guard lock(toolkitLock());
    try {
        auto image = Exiv2::ImageFactory::open(path.string());
        if (!image.get()) return std::nullopt;
        image->readMetadata();
        const auto& data = image->xmpData();
        const auto found = data.findKey(Exiv2::XmpKey(key));
        if (found == data.end()) return std::nullopt;
        return found->toString();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace mevo::xmp
