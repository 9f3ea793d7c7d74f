/*
 * Checks that a file is well-formed XML by running xmllint on it and testing for exit code 0.
 */
#include "support/XmlLint.h"

#include "support/RunTool.h"

namespace mevo::testing {

bool xmllintAccepts(const std::filesystem::path& file, std::string* complaint) {
    const auto run = runTool({"xmllint", "--noout", file.string()});
    if (complaint) *complaint = run.output;
    return run.exitCode == 0;
}

}  // namespace mevo::testing
