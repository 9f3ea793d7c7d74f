#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace mevo {

// A failure of the remote print service, with the text staff and the log see.
class RemotePrintError : public std::runtime_error {
public:
    enum class Kind { invalidXML, downloadFailed, imageTooLarge, noFulfillmentPath };

    static RemotePrintError invalidXML(const std::string& detail);
    static RemotePrintError downloadFailed(const std::string& url, int status);
    static RemotePrintError imageTooLarge(const std::string& url, std::int64_t size);
    static RemotePrintError noFulfillmentPath();

    Kind kind() const { return kind_; }

private:
    RemotePrintError(Kind kind, const std::string& text) : std::runtime_error(text), kind_(kind) {}
    Kind kind_;
};

}  // namespace mevo
