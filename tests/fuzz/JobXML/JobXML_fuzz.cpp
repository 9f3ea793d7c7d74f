// The job writer's readers of package, output and template documents. The input is placed
// as a package, an output and a template in a scratch base folder and read through the job
// service exactly as a job would: package resolution (which finds the output "O" it may
// name), the template's canvas size, its moved layers written back, its graphics copied.
// Whatever the writer produces must read again.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>

#include "FuzzSupport.h"
#include "platform/AppPaths.h"
#include "platform/XmlDocument.h"
#include "services/jobs/JobError.h"
#include "services/jobs/JobService.h"
#include "services/jobs/JobStampGenerator.h"
#include "state/AppSettings.h"

namespace {

using namespace mevo;
namespace fs = std::filesystem;

struct Scratch {
    Scratch()
        : folders(JobFolders::under(fuzz::scratchHome() / "Corvanta" / "ZEMA", fuzz::scratchHome() / "Images")),
          stamps(systemClock()),
          service(folders, nullptr, [](const std::string&) -> std::optional<std::string> { return std::nullopt; },
                  AppSettings::open(AppPaths::underHome(fuzz::scratchHome())), stamps) {
        for (const auto& folder : {folders.jobsPending, folders.images, folders.templates, folders.packages, folders.outputs}) {
            fs::create_directories(folder);
        }
    }
    JobFolders folders;
    JobStampGenerator stamps;
    JobService service;
};

Scratch& scratch() {
    static Scratch instance;
    return instance;
}

void writeBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) fuzz::fail("cannot write " + file.string(), __FILE__, __LINE__);
}

const std::map<std::string, LayerOffset> kOverrides = {
    {"0", {12.5, -7}}, {"1", {1e300, -1e300}}, {"2", {-0.5, 0.5}}, {"-1", {1, 1}}, {"x", {1, 1}}};

void readTemplate(const fs::path& file, const fs::path& jobFolder) {
    const auto canvas = JobService::templateCanvasSize(file);
    FUZZ_REQUIRE(canvas.width > 0 && std::isfinite(canvas.width) && std::isfinite(canvas.height));

    const fs::path moved = jobFolder / "T.xml";
    try {
        JobService::applyLayerOverrides(file, moved, kOverrides);
    } catch (const XMLReadError&) {
        return;  // not a document: the job fails with its text
    } catch (const JobError&) {
        return;
    }
    try {
        loadXMLDocument(moved);
    } catch (const XMLReadError& error) {
        fuzz::fail(std::string("a written template does not read again: ") + error.what(), __FILE__, __LINE__);
    }
    scratch().service.copyTemplateGraphics(file, jobFolder);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    scratch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = fuzz::bytesOf(data, size);
    Scratch& s = scratch();
    writeBytes(s.folders.packages / "P.xml", bytes);
    writeBytes(s.folders.outputs / "O.xml", bytes);
    writeBytes(s.folders.templates / "T.xml", bytes);

    if (const auto package = s.service.resolvePackage("P")) {
        FUZZ_REQUIRE(!package->inlineBlock.empty());
        pugi::xml_document inlined;
        FUZZ_REQUIRE(inlined.load_string(package->inlineBlock.c_str(), kXMLParseKeepAll));
    }

    const fs::path jobFolder = s.folders.jobsPending / "job";
    fs::create_directories(jobFolder);
    readTemplate(s.folders.templates / "T.xml", jobFolder);
    std::error_code error;
    fs::remove_all(jobFolder, error);
    return 0;
}
