/*
 * Runs Poppler's command-line tools on a PDF and turns what they print into words, lines or font
 * names. Each reader goes through programOutput, which starts the tool, waits for it with a time
 * limit and hands back its standard output. A failed run is recorded as a test failure there, and
 * the readers then return an empty result so that the test can go on.
 */
#include "support/PdfReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <pugixml.hpp>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/AtomicFile.h"

namespace mevo::testing {
namespace {

// Standard output of the program, or none (and a test failure) when it does not exit 0.
std::optional<std::string> programOutput(std::vector<std::string> arguments) {
    // The output goes to a file because nobody reads while the tool runs: a full pipe would block
    // the tool until the time limit.
    std::string outputName = (std::filesystem::temp_directory_path() / "mevo-pdftool-XXXXXX").string();
    const int outputFd = ::mkstemp(outputName.data());
    if (outputFd < 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // These point into the strings of arguments, which was taken by value to be writable; it must
    // not change until the spawn is done.
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The program is looked up in PATH. On failure the exit code stays -1, which fails the test
    // below.
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(outputFd);
    int exitCode = -1;
    if (spawned == 0) {
        // 6000 rounds of 10 ms make the 60 s limit.
        for (int i = 0; i < 6000 && exitCode == -1; ++i) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                // A tool ended by a signal gets the shell's form of exit code, so signal 9 gives
                // 137.
                exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        // Killed and then reaped, so no zombie process is left. The exit code stays -1 and counts
        // as a failure.
        if (exitCode == -1) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    auto output = readFile(outputName);
    std::filesystem::remove(outputName);
    EXPECT_EQ(exitCode, 0) << arguments[0] << " failed";
    if (exitCode != 0) return std::nullopt;
    return output;
}

}  // namespace

PdfLayout pdfWords(const std::filesystem::path& pdf) {
    PdfLayout layout;
    const auto html = programOutput({"pdftotext", "-bbox", pdf.string(), "-"});
    if (!html) return layout;
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(html->c_str())) << "pdftotext gave no XHTML";
    // Matches the element by its local name, so the XHTML namespace needs no handling in the
    // query.
    for (const auto& page : document.select_nodes("//*[local-name()='page']")) {
        const auto node = page.node();
        layout.pages.push_back({node.attribute("width").as_double(), node.attribute("height").as_double()});
        for (const auto word : node.children()) {
            if (std::string(word.name()) != "word") continue;
            // The page was added just before its words, so the number of pages so far is this
            // word's page number: 1 on the first page.
            layout.words.push_back({static_cast<int>(layout.pages.size()), word.child_value(),
                                    word.attribute("xMin").as_double(), word.attribute("yMin").as_double(),
                                    word.attribute("xMax").as_double(), word.attribute("yMax").as_double()});
        }
    }
    return layout;
}

std::vector<std::string> pdfTextLines(const std::filesystem::path& pdf) {
    const auto text = programOutput({"pdftotext", "-raw", "-enc", "UTF-8", pdf.string(), "-"}).value_or("");
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        // Text that does not end in a newline gives npos here; min turns it into the text's end,
        // and start then passes the size and ends the loop.
        const auto end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        // A form feed ends each page, so it lands at the front of the next page's first line.
        // After the last page it stands alone and is dropped as empty.
        if (!line.empty() && line.front() == '\f') line.erase(0, 1);
        if (!line.empty()) lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> pdfFontNames(const std::filesystem::path& pdf) {
    std::vector<std::string> names;
    const auto listing = programOutput({"pdffonts", pdf.string()});
    if (!listing) return names;
    std::istringstream lines(*listing);
    std::string line;
    int row = 0;
    while (std::getline(lines, line)) {
        if (++row <= 2 || line.empty()) continue;  // the heading and its rule
        // The font name is the first column and ends at the first blank.
        names.push_back(line.substr(0, line.find(' ')));
    }
    return names;
}

}  // namespace mevo::testing
