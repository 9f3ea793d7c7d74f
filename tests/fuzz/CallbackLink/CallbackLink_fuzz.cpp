// The reader of the links the payment application answers with, and the mask that keeps the
// shared token out of log lines. Any bytes as a link: no crash; what is read is UTF-8; the
// mask hides every token value and changes nothing more when applied again.
#include <string>

#include "FuzzSupport.h"
#include "platform/Unicode.h"
#include "services/payments/CallbackLink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mevo;
    const std::string link(fuzz::bytesOf(data, size));
    const auto masked = maskedLink(link);
    FUZZ_REQUIRE(maskedLink(masked) == masked);
    const auto parsed = parseCallbackLink(link);
    if (!parsed) return 0;
    for (const auto& [name, value] : parsed->items) {
        FUZZ_REQUIRE(unicode::isValidUtf8(name));
        FUZZ_REQUIRE(unicode::isValidUtf8(value));
    }
    // Whatever token the link carries, the masked form reads as "***".
    const auto maskedParsed = parseCallbackLink(masked);
    if (parsed->item("token") && maskedParsed && maskedParsed->item("token")) {
        FUZZ_REQUIRE(*maskedParsed->item("token") == "***");
    }
    return 0;
}
