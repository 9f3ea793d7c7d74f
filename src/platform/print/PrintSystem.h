#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace mevo {

// A print the print system refused; the text is the print system's own ("No printer
// available" when there is none to print on).
class PrintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A page size in points (1/72 inch).
struct MediaSize {
    double width = 0;
    double height = 0;
    bool operator==(const MediaSize&) const = default;
};

// The machine's printers. Every call may block on the print system, so none runs on the
// main loop; implementations are safe to call from several threads at once.
class PrintSystem {
public:
    using Options = std::map<std::string, std::string>;

    virtual ~PrintSystem() = default;

    // The printers the print system offers, in its order; empty when it cannot be reached.
    virtual std::vector<std::string> printerNames() const = 0;
    // The default paper of a printer ("" for the default printer); none when it tells none.
    virtual std::optional<MediaSize> defaultMedia(const std::string& printer) const = 0;
    // Sends a file to a printer ("" for the default printer) and returns the job id; throws
    // PrintError when the print system does not take it.
    virtual int submitFile(const std::string& printer, const std::filesystem::path& file, const std::string& title,
                           const Options& options) const = 0;
};

}  // namespace mevo
