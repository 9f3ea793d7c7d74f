// The credentials file reader: the input is written as a credentials file and imported by a
// forced scan's file work (the import's owner, type and size checks, then the text reader),
// and read directly as text. Whatever gives a set must hold only what the reader promises:
// a complete pipeline, valid locations, element values as found in the text.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

#include "FuzzSupport.h"
#include "platform/Unicode.h"
#include "services/credentials/CredentialScan.h"
#include "services/credentials/CredentialsFile.h"

namespace {

using namespace mevo;
namespace fs = std::filesystem;

void checkSet(const CredentialSet& set, std::string_view text) {
    FUZZ_REQUIRE(set.isRK7Configured() || set.isRK72Configured() || set.isRK73Configured());
    for (const auto* location : {&set.rk7Location, &set.rk72Location, &set.rk73Location}) {
        if (*location) FUZZ_REQUIRE(isValidLocation(**location));
    }
    for (const auto* value : {&set.rk7Account, &set.rk72Account, &set.rk73Account, &set.storeNumber, &set.date}) {
        if (!*value) continue;
        FUZZ_REQUIRE(!(*value)->empty());
        FUZZ_REQUIRE(text.find(**value) != std::string_view::npos);
        FUZZ_REQUIRE(unicode::trimWhiteSpace(**value) == **value);
    }
    FUZZ_REQUIRE(set.selectedPipeline == "rk7");
    FUZZ_REQUIRE(!set.lastReadAt);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = fuzz::bytesOf(data, size);

    const auto direct = parseCredentialsText(text, "Fuzz");
    if (direct) checkSet(*direct, text);
    if (const auto value = extractTag("rk7_account", text)) FUZZ_REQUIRE(text.find(*value) != std::string_view::npos);

    const fs::path folder = fuzz::scratchHome() / "Documents";
    fs::create_directories(folder);
    {
        std::ofstream out(folder / "credentials_Fuzz.xml", std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    fs::permissions(folder / "credentials_Fuzz.xml", fs::perms(0644));
    CredentialScanRequest request;
    request.locations = {{folder, false}};
    request.force = true;
    const std::atomic<bool> stop = false;
    const auto result = runCredentialScan(request, stop);
    bool imported = false;
    for (const auto& finding : result.findings) {
        if (const auto* parsed = std::get_if<CredentialScanFinding::Parsed>(&finding.what)) {
            imported = true;
            checkSet(parsed->set, text);
        }
    }
    // Within the size limit the import and the text reader agree.
    if (size <= kMaxCredentialsFileBytes) FUZZ_REQUIRE(imported == direct.has_value());
    return 0;
}
