#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/print/PrintSystem.h"

namespace mevo::testing {

// A print system that keeps what it is sent instead of printing. It offers the printers it is
// given (the first is the default), answers `media` as every printer's default paper, and
// refuses submissions with the text set by `failWith`; with no printers it refuses as the
// real one does, "No printer available".
class RecordingPrintSystem final : public PrintSystem {
public:
    struct Submission {
        std::string printer;  // as asked: "" for the default
        std::string title;
        Options options;
        std::string bytes;  // the file as it was when submitted
    };

    explicit RecordingPrintSystem(std::vector<std::string> printers = {"Receipt-1"},
                                  std::optional<MediaSize> media = std::nullopt);

    std::vector<std::string> printerNames() const override;
    std::optional<MediaSize> defaultMedia(const std::string& printer) const override;
    int submitFile(const std::string& printer, const std::filesystem::path& file, const std::string& title,
                   const Options& options) const override;

    void failWith(std::optional<std::string> text);
    std::vector<Submission> submissions() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> printers_;
    std::optional<MediaSize> media_;
    std::optional<std::string> failure_;
    mutable std::vector<Submission> submissions_;
};

}  // namespace mevo::testing
