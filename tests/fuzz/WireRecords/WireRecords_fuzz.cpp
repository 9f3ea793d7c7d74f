// The strict JSON record readers. Every input is offered to every reader, as a kiosk may send
// any body to any route: a reader either refuses it with wire::ReadError or returns a record
// that writes out and reads back as itself. Add a reader to kReaders when a route or a stored
// document brings a new record.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "models/BundleConfig.h"
#include "models/DiscountConfig.h"
#include "models/DomainConfig.h"
#include "models/GuestRecords.h"
#include "models/HeroAndDomainRecords.h"
#include "models/ImageRecords.h"
#include "models/JobRecords.h"
#include "models/KioskCommand.h"
#include "models/KioskEvent.h"
#include "models/KioskSessionReport.h"
#include "models/OrderRecords.h"
#include "models/PaymentRecords.h"
#include "models/PaymentSession.h"
#include "models/PhotoEdits.h"
#include "models/RegistrationRecords.h"
#include "models/SessionSummaryPayload.h"
#include "models/TaxConfig.h"
#include "models/WireRecord.h"

namespace {

using namespace mevo;

template <typename T>
void readAndRoundTrip(const nlohmann::json& document) {
    std::optional<T> value;
    try {
        value = wire::read<T>(document);
    } catch (const wire::ReadError&) {
        return;
    }
    // What a reader accepts, the writer must be able to write, and the text read back alike.
    std::string text;
    try {
        text = wire::write(*value).dump();
    } catch (const wire::EncodeError& error) {
        fuzz::fail(error.what(), __FILE__, __LINE__);
    }
    FUZZ_REQUIRE(wire::readBody<T>(text) == *value);
}

using Reader = void (*)(const nlohmann::json&);

const Reader kReaders[] = {
    // Request bodies of the kiosk routes (POST /events takes one event or an array).
    readAndRoundTrip<JobRequest>,
    readAndRoundTrip<OrderRequest>,
    readAndRoundTrip<KioskEvent>,
    readAndRoundTrip<std::vector<KioskEvent>>,
    readAndRoundTrip<SessionSummaryPayload>,
    readAndRoundTrip<PhotoEdits>,
    readAndRoundTrip<KioskSessionReport>,
    readAndRoundTrip<DomainHitRequest>,
    readAndRoundTrip<HeroOverrideRequest>,
    readAndRoundTrip<VideoHeroRequest>,
    readAndRoundTrip<KioskCommand>,
    readAndRoundTrip<RegistrationVerifyRequest>,
    readAndRoundTrip<RegistrationAdvanceRequest>,
    readAndRoundTrip<ImageRotateRequest>,
    readAndRoundTrip<ImageReassignRequest>,
    readAndRoundTrip<CodeRenameRequest>,
    readAndRoundTrip<ContactSubmission>,
    readAndRoundTrip<FreePrintClaim>,
    readAndRoundTrip<FavoritesPayload>,
    readAndRoundTrip<PairRequest>,
    readAndRoundTrip<PaymentStartRequest>,
    // The payment sessions file, read back at every launch.
    readAndRoundTrip<PaymentSessions>,
    // Pricing and mail-domain documents, stored as settings text and brought in by imports.
    readAndRoundTrip<BundleConfig>,
    readAndRoundTrip<DiscountConfig>,
    readAndRoundTrip<TaxConfig>,
    readAndRoundTrip<DomainConfig>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nlohmann::json document;
    try {
        document = wire::parseBody(fuzz::bytesOf(data, size));
    } catch (const wire::ReadError&) {
        return 0;
    }
    for (const Reader reader : kReaders) reader(document);
    return 0;
}
