// The theme bundle reader: a zip from outside (entry names and types, sizes, bundle.json and
// theme.json inside). An import either refuses the bundle whole with a ThemeError, leaving the
// index as it was, or adds one theme that reads back; either way nothing lands outside the
// extraction folder and no working folder is left in the temp folder.
#include <cstdlib>
#include <fstream>
#include <memory>

#include "FuzzSupport.h"
#include "platform/Clock.h"
#include "platform/ZipArchive.h"
#include "services/themes/ThemeService.h"

namespace {

using namespace mevo;
namespace fs = std::filesystem;

struct Store {
    fs::path temp;
    fs::path source;
    std::shared_ptr<ThemeService> themes;
};

Store& store() {
    static Store made = [] {
        const fs::path base = fuzz::scratchHome() / "bundles";
        Store store{base / "tmp", base / "in" / "bundle.zip", nullptr};
        fs::create_directories(store.temp);
        fs::create_directories(store.source.parent_path());
        // The import's working folder, and anything that would escape it, land here.
        ::setenv("TMPDIR", store.temp.c_str(), 1);
        store.themes = std::make_shared<ThemeService>(base / "Kiosk", std::nullopt, nullptr, systemClock());
        store.themes->reloadIndex();
        return store;
    }();
    return made;
}

bool isEmptyFolder(const fs::path& folder) {
    std::error_code error;
    return fs::is_empty(folder, error) && !error;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Store& s = store();
    {
        std::ofstream out(s.source, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const ThemeIndex before = s.themes->currentIndex();
    // Small caps, so a bomb is told from a bundle quickly.
    const zip::ExtractLimits limits{64, 1U << 20};
    try {
        const std::string name = s.themes->importBundle(s.source, limits);
        FUZZ_REQUIRE(s.themes->currentIndex().themes.size() == before.themes.size() + 1);
        s.themes->loadTheme(name);  // what was imported reads as a theme
        s.themes->deleteTheme(name);
    } catch (const ThemeError&) {
        FUZZ_REQUIRE(s.themes->currentIndex() == before);
    }
    FUZZ_REQUIRE(isEmptyFolder(s.temp));
    FUZZ_REQUIRE(isEmptyFolder(s.themes->themesFolder()));
    return 0;
}
