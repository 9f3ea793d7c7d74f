/*
 * Keeps print jobs in memory for a test to inspect. submitFile reads the whole file into a list
 * that submissions() copies out, and failWith turns refusal on or off for later calls. After
 * construction one mutex guards the shared state, so a test may look while another thread prints.
 */
#include "support/RecordingPrintSystem.h"

#include <fstream>
#include <iterator>

namespace mevo::testing {

RecordingPrintSystem::RecordingPrintSystem(std::vector<std::string> printers, std::optional<MediaSize> media)
    : printers_(std::move(printers)), media_(media) {}

std::vector<std::string> RecordingPrintSystem::printerNames() const {
    const std::lock_guard lock(mutex_);
    return printers_;
}

std::optional<MediaSize> RecordingPrintSystem::defaultMedia(const std::string&) const {
    const std::lock_guard lock(mutex_);
    return media_;
}

int RecordingPrintSystem::submitFile(const std::string& printer, const std::filesystem::path& file,
                                     const std::string& title, const Options& options) const {
    const std::lock_guard lock(mutex_);
    // Checked first, so the set failure wins over a missing printer or file. It stays until
    // failWith gets nullopt, and a refused call records nothing.
    if (failure_) throw PrintError(*failure_);
    if (printers_.empty()) throw PrintError("No printer available");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw PrintError("Unable to open the file to print");
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    submissions_.push_back({printer, title, options, std::move(bytes)});
    // The job number is the new count: the first submission returns 1 and sits at index 0.
    return static_cast<int>(submissions_.size());
}

void RecordingPrintSystem::failWith(std::optional<std::string> text) {
    const std::lock_guard lock(mutex_);
    failure_ = std::move(text);
}

std::vector<RecordingPrintSystem::Submission> RecordingPrintSystem::submissions() const {
    const std::lock_guard lock(mutex_);
    return submissions_;
}

}  // namespace mevo::testing
