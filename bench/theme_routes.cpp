// The theme store on the kiosk path, in a temp folder removed at exit:
//   - loadIndex over 300 theme folders (the launch pass and the 60 s rescan);
//   - the theme stage of one job with a rich active theme, themed mode on and off (every
//     themed job reads the active theme file afresh).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "services/intake/ThemeStage.h"
#include "services/themes/ThemeService.h"
#include "state/AppSettings.h"
#include "state/SettingsCatalogue.h"

namespace {

using namespace mevo;
namespace fs = std::filesystem;

// One folder serves the whole process, made on the first call. mkdtemp replaces the six X
// characters in place, which is why the pattern is a mutable string and the path is built from it
// afterwards.
fs::path benchFolder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "mevo-bench-themes-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temp folder");
        return fs::path(pattern);
    }();
    return folder;
}

// Joins 40 template pairs by hand, with a comma before each but the first. For i = 1 the pair has
// withLogo "w1.xml" and basePlu "P1", the package that the job benchmark asks for.
std::string richTheme() {
    std::string pairs;
    for (int i = 0; i < 40; ++i) {
        pairs += (i ? "," : "") + std::string(R"({"withLogo":"w)") + std::to_string(i) + R"(.xml","without":"o.xml","basePlu":"P)" +
                 std::to_string(i) + R"(","printWithout":"p.xml"})";
    }
    return R"({"primary":"#1","secondary":"#2","accent":"#3","background":"#4","textOnPrimary":"#5",)"
           R"("textOnBackground":"#6","welcomeTitle":"Hi","welcomeSubtitle":"Tap","skipButtonPlu":"FREE",)"
           R"("packageEntitlements":{"P1":2,"P2":1},"onlinePackagePlus":["ONL"],"noJobPackagePlus":["NJ"],)"
           R"("templatePairs":[)" + pairs + "]}";
}

// The library may call this function several times while it settles on an iteration count. The
// setup allows for that: existing folders are accepted and theme.json is written again.
void BM_LoadIndexOf300Folders(benchmark::State& state) {
    const fs::path root = benchFolder() / "index";
    ThemeService store(root, std::nullopt, nullptr, systemClock());
    for (int i = 0; i < 300; ++i) {
        fs::create_directories(store.themeFolder("Theme" + std::to_string(i)));
        // A true result from the write means failure, so the throw stops the run before an
        // incomplete set of folders is measured.
        if (writeFileAtomically(store.themeFolder("Theme" + std::to_string(i)) / "theme.json", richTheme())) {
            throw std::runtime_error("cannot write");
        }
    }
    // The first load stays outside the timing, so the loop measures repeated loads over files that
    // no longer change.
    store.loadIndex();
    for (auto _ : state) benchmark::DoNotOptimize(store.loadIndex());
}
BENCHMARK(BM_LoadIndexOf300Folders)->Unit(benchmark::kMillisecond);

void BM_JobThemeStage(benchmark::State& state) {
    const bool themed = state.range(0) != 0;
    // The two modes get separate roots, so neither run finds the theme or the settings that the
    // other left behind.
    const fs::path root = benchFolder() / (themed ? "on" : "off");
    auto store = std::make_shared<ThemeService>(root, std::nullopt, nullptr, systemClock());
    store->publishFromKiosk("Rich", std::nullopt, richTheme(), true);
    auto settings = AppSettings::open(AppPaths::underHome(root / "home"), systemClock());
    settings->set(settings_catalogue::featureThemedMode.key, themed);
    const ThemeStageServices services{store, settings, nullptr};
    for (auto _ : state) {
        // A fresh request on each pass keeps the input the same whatever the stage does with it;
        // its small building cost is part of the measured time. P1 has a template pair and an
        // entitlement of 2 in the rich theme.
        JobRequest request;
        request.code = "ABC123";
        request.packageId = "P1";
        request.templatePath = "sent.xml";
        benchmark::DoNotOptimize(jobThemeStage(request, services));
    }
}
BENCHMARK(BM_JobThemeStage)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

// Written out in place of BENCHMARK_MAIN so the temp folder can be removed after the last run. The
// error_code overload keeps a failed removal from throwing. If a filter skips every benchmark,
// benchFolder() creates the folder here and it is removed at once.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::error_code ignored;
    fs::remove_all(benchFolder(), ignored);
    return 0;
}
