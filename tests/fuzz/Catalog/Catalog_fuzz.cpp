// The catalogue's package and template listings. The input is placed as a package and as a
// preview template beside a fixed one of each and both listings are read, as the desktop
// app's pickers read them. A package is listed when its root names it (name or plucode); a
// preview template always is, under its file name when it names nothing, and both listings
// sort by a display name that must survive any bytes.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "services/catalog/CatalogService.h"

namespace {

using namespace mevo;
namespace fs = std::filesystem;

constexpr const char* kPreviewFolder = "Preview Templates";

void writeBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) fuzz::fail("cannot write " + file.string(), __FILE__, __LINE__);
}

CatalogService& catalogue() {
    static CatalogService service = [] {
        const auto base = fuzz::scratchHome() / "Catalog";
        const auto folders = CatalogFolders::under(base, base / "Kiosk");
        fs::create_directories(folders.packages);
        fs::create_directories(folders.templates / kPreviewFolder);
        writeBytes(folders.packages / "Fixed.xml", "<package name=\"Magnet\" plucode=\"1203\"/>");
        writeBytes(folders.templates / kPreviewFolder / "Fixed.xml", "<template name=\"Hearts\"/>");
        return CatalogService(folders);
    }();
    return service;
}

// What a listing shows must write as JSON (bad UTF-8 replaced, never thrown).
void requireWritable(const std::string& text) {
    try {
        (void)nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const std::exception& error) {
        fuzz::fail(std::string("a listed name does not write as JSON: ") + error.what(), __FILE__, __LINE__);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    catalogue();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = fuzz::bytesOf(data, size);
    auto& service = catalogue();
    writeBytes(service.folders().packages / "Input.xml", bytes);
    writeBytes(service.folders().templates / kPreviewFolder / "Input.xml", bytes);

    const auto packages = service.packages();
    FUZZ_REQUIRE(packages.size() == 1 || packages.size() == 2);
    FUZZ_REQUIRE(std::count_if(packages.begin(), packages.end(),
                               [](const PackageInfo& p) { return p.displayName() == "Magnet (1203)"; }) >= 1);
    for (const auto& package : packages) {
        FUZZ_REQUIRE(!package.id().empty());
        FUZZ_REQUIRE(!package.displayName().empty());
        requireWritable(package.displayName());
    }

    const auto templates = service.templates();
    FUZZ_REQUIRE(templates.size() == 2);
    const auto input = std::find_if(templates.begin(), templates.end(), [](const TemplateInfo& t) {
        return t.relativePath == std::string(kPreviewFolder) + "/Input.xml";
    });
    FUZZ_REQUIRE(input != templates.end());
    FUZZ_REQUIRE(!input->name.empty());
    for (const auto& item : templates) requireWritable(item.displayName());
    return 0;
}
