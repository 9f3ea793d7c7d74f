#pragma once

#include <optional>
#include <string>

#include "platform/print/PrintSystem.h"

namespace mevo {

// The print system through libcups: its API only, never a print command or a shell. Each
// call opens a connection of its own (libcups keeps its error text per thread), and every
// wait on the scheduler is bounded.
class CupsPrintSystem final : public PrintSystem {
public:
    // `server`: "host", "host:port", "[v6]:port" or a socket path; none uses libcups' own
    // configuration (CUPS_SERVER, client.conf, the local scheduler).
    explicit CupsPrintSystem(std::optional<std::string> server = std::nullopt);

    std::vector<std::string> printerNames() const override;
    std::optional<MediaSize> defaultMedia(const std::string& printer) const override;
    int submitFile(const std::string& printer, const std::filesystem::path& file, const std::string& title,
                   const Options& options) const override;

private:
    std::optional<std::string> server_;
};

}  // namespace mevo
