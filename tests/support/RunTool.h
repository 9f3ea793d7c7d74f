#pragma once

#include <string>
#include <utility>
#include <vector>

namespace mevo::testing {

struct ToolRun {
    int exitCode = -1;   // -1: could not be started or did not exit normally
    std::string output;  // standard output and error together
};

// Runs an outside tool by name from PATH (no shell) and waits for it. `environment` is added
// to this process's environment for the tool.
ToolRun runTool(const std::vector<std::string>& argv,
                const std::vector<std::pair<std::string, std::string>>& environment = {});

}  // namespace mevo::testing
