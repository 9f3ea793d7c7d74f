// The reader of the point-of-sale service's replies. Any bytes as a reply body: no crash, and
// an outcome is consistent with the mapping (status from the raw word; no empty or "none"
// payment intent; no empty card fields).
#include <string>

#include "FuzzSupport.h"
#include "services/payments/TillwaveReply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mevo;
    const auto outcome = parseTillwaveReply(fuzz::bytesOf(data, size));
    if (!outcome) return 0;
    FUZZ_REQUIRE(outcome->status == mapTillwaveStatus(outcome->rawStatus));
    FUZZ_REQUIRE(!outcome->pi || (!outcome->pi->empty() && *outcome->pi != "none"));
    FUZZ_REQUIRE(!outcome->txn || !outcome->txn->empty());
    FUZZ_REQUIRE(!outcome->brand || !outcome->brand->empty());
    FUZZ_REQUIRE(!outcome->last4 || !outcome->last4->empty());
    return 0;
}
