#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace mevo {

class AppSettings;

// Where every remote-print log line and stored error text goes: the configured code is read
// afresh for each one (a changed code is masked from the next line on) and the text is
// redacted with it before anyone sees it.
class RemotePrintLog {
public:
    explicit RemotePrintLog(std::shared_ptr<const AppSettings> settings);

    void info(std::string_view line) const;
    void error(std::string_view line) const;  // "ERROR " in front

    // The text with the configured code masked and every "locationcode=" value removed.
    std::string redacted(std::string_view text) const;
    // What the state keeps of a failure (and the pickup service is told): redacted, then
    // cut to its first 240 characters.
    std::string storedError(std::string_view description) const;

    // The code as configured: the location code from the settings, else the station code
    // from the secret store, else "".
    std::string configuredCode() const;

private:
    std::shared_ptr<const AppSettings> settings_;
};

// The first `count` code points of UTF-8 text; a sequence is never split.
std::string firstCodePoints(std::string_view text, std::size_t count);

}  // namespace mevo
