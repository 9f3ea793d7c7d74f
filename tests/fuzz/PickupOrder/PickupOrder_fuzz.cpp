// The reader of the pickup service's order documents. Whatever the bytes, reading either
// fails with a parse or order error or gives an order with no more items than item tags,
// image paths that follow their file locations, and the same order (print ids included) when
// the same bytes are read again.

#include "FuzzSupport.h"
#include "platform/XmlDocument.h"
#include "services/remoteprint/RemotePrintError.h"
#include "services/remoteprint/RemotePrintService.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mevo;
    const auto bytes = fuzz::bytesOf(data, size);
    RemotePrintJob job;
    try {
        job = RemotePrintService::parseJob(bytes);
    } catch (const XMLReadError&) {
        return 0;
    } catch (const RemotePrintError&) {
        return 0;
    }
    FUZZ_REQUIRE(RemotePrintService::parseJob(bytes) == job);
    FUZZ_REQUIRE(!job.orderId.empty() || bytes.find("id") != std::string_view::npos);
    std::size_t itemTags = 0;
    for (auto at = bytes.find("<item"); at != std::string_view::npos; at = bytes.find("<item", at + 1)) ++itemTags;
    FUZZ_REQUIRE(job.items.size() <= itemTags);
    for (const auto& item : job.items) {
        FUZZ_REQUIRE(!item.imagePath || *item.imagePath == item.localFileLocation);
    }
    return 0;
}
