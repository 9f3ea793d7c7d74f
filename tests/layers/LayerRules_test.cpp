// The source tree's layers point down only: each folder may include the folders listed for
// it and nothing above, the HTTP transport knows only platform code and records, and the
// core library never sees a Qt header. A broken rule names the file and the include.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/BuildPaths.h"

namespace {

namespace fs = std::filesystem;

struct Layer {
    std::string folder;               // below src/; the longest matching folder wins
    std::vector<std::string> allowed;  // folders its includes may name
    bool qtAllowed = false;
};

const std::vector<Layer>& layers() {
    static const std::vector<Layer> table = {
        {"platform", {"platform"}},
        {"models", {"platform", "models"}},
        {"state", {"platform", "models", "state"}},
        {"services", {"platform", "models", "state", "services"}},
        {"server/http", {"platform", "models", "server/http"}},
        {"server", {"platform", "models", "state", "services", "server"}},
        {"app", {"platform", "models", "state", "services", "server", "app"}},
        {"app/desktop", {"platform", "models", "state", "services", "server", "app", "ui"}, true},
        {"ui", {"platform", "models", "state", "services", "server", "ui"}, true},
        // The shell hosts panes without knowing one: the pane table is handed to it from above.
        {"ui/shell", {"platform", "models", "state", "services", "server", "ui/shell", "ui/common", "ui/pane"}, true},
        {"ui/pane", {"platform", "models", "state", "services", "server", "ui/pane", "ui/common"}, true},
        {"ui/common", {"platform", "models", "state", "services", "server", "ui/common"}, true},
    };
    return table;
}

bool under(const std::string& path, const std::string& folder) {
    return path == folder || path.starts_with(folder + "/");
}

const Layer* layerOf(const std::string& relativePath) {
    const Layer* best = nullptr;
    for (const auto& layer : layers()) {
        if (under(relativePath, layer.folder) && (!best || layer.folder.size() > best->folder.size())) best = &layer;
    }
    return best;
}

// What one file breaks: "<file>: <include>" for each include its layer may not name.
std::vector<std::string> violations(const std::string& relativePath, std::istream& text) {
    static const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
    static const std::regex qt(R"(^\s*#\s*include\s*<(Q[A-Za-z]+)(/[^>]*)?>)");
    std::vector<std::string> found;
    const Layer* layer = layerOf(relativePath);
    // main.cpp starts the desktop app, so it sits with the desktop shell.
    const bool qtAllowed = (layer && layer->qtAllowed) || relativePath == "app/main.cpp";
    std::string line;
    std::smatch match;
    while (std::getline(text, line)) {
        if (std::regex_search(line, match, quoted)) {
            const std::string target = match[1];
            const bool allowed = layer && std::any_of(layer->allowed.begin(), layer->allowed.end(),
                                                      [&](const std::string& folder) { return under(target, folder); });
            // Only the composition at the top of src/ui (the window's content and the pane
            // table) reaches into the shell; a pane room below it never does.
            const bool paneIntoShell = under(relativePath, "ui") && relativePath.find('/', 3) != std::string::npos &&
                                       !under(relativePath, "ui/shell") && under(target, "ui/shell");
            if (!allowed || paneIntoShell) found.push_back(relativePath + ": \"" + target + "\"");
        } else if (!qtAllowed && std::regex_search(line, match, qt)) {
            found.push_back(relativePath + ": <" + match[1].str() + match[2].str() + "> (Qt outside the views)");
        }
    }
    return found;
}

std::vector<std::string> violationsOf(const std::string& relativePath, const std::string& text) {
    std::istringstream stream(text);
    return violations(relativePath, stream);
}

TEST(LayerRules, EveryIncludeUnderSrcPointsDown) {
    const fs::path source = mevo::testing::sourceRoot() / "src";
    ASSERT_TRUE(fs::is_directory(source)) << source;
    std::vector<std::string> broken;
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp" && extension != ".in")) continue;
        ++files;
        std::ifstream file(entry.path());
        const auto found = violations(fs::relative(entry.path(), source).generic_string(), file);
        broken.insert(broken.end(), found.begin(), found.end());
    }
    EXPECT_GT(files, 0u);
    std::string report;
    for (const auto& line : broken) report += line + "\n";
    EXPECT_TRUE(broken.empty()) << "includes that point up the layers:\n" << report;
}

// The rule table itself, so a check that passes everything is noticed.
TEST(LayerRules, FindsWrongWayIncludes) {
    struct Case {
        const char* file;
        const char* text;
        bool broken;
    };
    const Case cases[] = {
        {"models/X.cpp", "#include \"platform/Log.h\"\n", false},
        {"models/X.cpp", "#include \"state/AppState.h\"\n", true},
        {"services/jobs/X.cpp", "#include \"server/routes/RouteContext.h\"\n", true},
        {"services/jobs/X.cpp", "  #  include \"app/Runtime.h\"\n", true},
        {"server/http/X.cpp", "#include \"state/AppSettings.h\"\n", true},
        {"server/http/X.cpp", "#include \"server/KioskCommandCenter.h\"\n", true},
        {"server/http/X.cpp", "#include \"server/http/Reply.h\"\n", false},
        {"server/routes/X.cpp", "#include \"server/http/Reply.h\"\n", false},
        {"server/X.cpp", "#include \"app/Runtime.h\"\n", true},
        {"server/X.cpp", "#include <QString>\n", true},
        {"platform/X.cpp", "#include <QtCore/QString>\n", true},
        {"app/Runtime.cpp", "#include \"ui/MainWindow.h\"\n", true},
        {"app/desktop/Shell.cpp", "#include \"ui/MainWindow.h\"\n#include <QApplication>\n", false},
        {"ui/View.cpp", "#include \"app/Runtime.h\"\n", true},
        {"ui/View.cpp", "#include <QWidget>\n#include \"state/AppState.h\"\n", false},
        {"app/main.cpp", "#include <QApplication>\n", false},
        {"ui/settings/PrintingPane.cpp", "#include \"ui/shell/PaneHost.h\"\n", true},
        {"ui/settings/PrintingPane.cpp", "#include \"ui/pane/PaneContext.h\"\n", false},
        {"ui/common/X.cpp", "#include \"ui/shell/MainView.h\"\n", true},
        {"ui/shell/PaneHost.cpp", "#include \"ui/settings/PrintingPane.h\"\n", true},
        {"ui/shell/PaneHost.cpp", "#include \"ui/pane/PaneContext.h\"\n", false},
        {"ui/MainContent.cpp", "#include \"ui/shell/MainView.h\"\n", false},
        {"ui/PaneFactories.cpp", "#include \"ui/settings/PrintingPane.h\"\n", false},
        {"platform/X.cpp", "#include \"Version.h\"\n", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(!violationsOf(c.file, c.text).empty(), c.broken) << c.file << "\n" << c.text;
    }
}

}  // namespace
