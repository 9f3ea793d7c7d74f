// The readers of the registration server's replies. Every input is offered as each reply the
// bridge reads: a reader either refuses it or gives records whose kiosk-side results (the
// filtered, sorted list and the offered packages) can always be written as a kiosk reply.
#include <optional>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "models/RegistrationRecords.h"
#include "models/RegistrationServerRecords.h"
#include "models/WireRecord.h"
#include "services/registration/RegistrationList.h"

namespace {

using namespace mevo;

template <typename T>
void mustWrite(const T& value) {
    try {
        (void)wire::write(value).dump();
    } catch (const wire::EncodeError& error) {
        mevo::fuzz::fail(error.what(), __FILE__, __LINE__);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto body = fuzz::bytesOf(data, size);
    if (const auto records = readRegistrationList(body)) {
        for (const char* query : {"", "a", "12", "\u00e4"}) {
            const auto list = registrations::listFor(*records, registrations::ListQuery(query), "2026-03-05");
            FUZZ_REQUIRE(list.size() <= records->size());
            mustWrite(RegistrationListResponse{list});
        }
    }
    if (const auto record = readRegistration(body)) {
        (void)registrations::confirms(*record, "1234", "a@b.c");
        mustWrite(registrations::summary(*record));
    }
    (void)readOrder(body);
    if (const auto lines = readOrderPackages(body)) {
        const auto packages = registrations::prepurchasedPackages(*lines);
        FUZZ_REQUIRE(packages.size() <= lines->size());
        mustWrite(PrepurchasedResponse{packages});
    }
    return 0;
}
