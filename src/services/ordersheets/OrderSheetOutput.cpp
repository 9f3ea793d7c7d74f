// OrderSheetService: one sheet made from the order's rows, then dropped as a job or printed.
#include <algorithm>
#include <cstdio>
#include <system_error>

#include <vips/vips8>

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/ScratchFile.h"
#include "platform/Vips.h"
#include "platform/print/PrintSystem.h"
#include "services/database/DatabaseService.h"
#include "services/jobs/JobError.h"
#include "services/ordersheets/OrderSheetService.h"
#include "services/remoteprint/RemotePrintService.h"
#include "state/AppSettings.h"
#include "state/WorkFolders.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

std::string sizeText(const OrderSheetRenderer::PageSize& size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// libvips decodes lazily, so opening the buffer proves little; averaging the pixels forces a full
// decode. With fail_on set to truncated, data that ends early raises an error instead of giving a
// partly filled picture. VError does not derive from std::runtime_error, hence the two catches.
bool decodes(const std::string& jpeg) {
    try {
        startVips();
        const auto image = vips::VImage::new_from_buffer(jpeg.data(), jpeg.size(), "",
                                                         vips::VImage::option()->set("fail_on", VIPS_FAIL_ON_TRUNCATED));
        image.avg();  // reads every pixel
        return true;
    } catch (const vips::VError&) {
        return false;
    } catch (const std::runtime_error&) {
        return false;
    }
}

}  // namespace

// False covers a disabled feature, a missing package, no database, an order without rows and a
// failed output alike; the return value does not tell them apart.
bool OrderSheetService::makeOrderSheet(const std::string& orderId) {
    if (!settings_->orderSheetEnabled()) return false;
    const std::string plu = settings_->orderSheetPackagePlu();
    // Only the job route needs a package code, because the job carries it. For "cups" an empty
    // code is allowed: packageDocument then finds nothing and the page falls back to 1200x1800.
    if (settings_->orderSheetOutput() != "cups" && plu.empty()) {
        remotePrint_->log().error("ORDER SHEET: no media package configured; set one in Settings \u2192 Printing");
        return false;
    }
    if (!work_.database) return false;
    const auto rows = work_.database->remoteJobs(orderId);
    if (rows.empty()) return false;
    std::vector<std::string> jobIds;
    for (const auto& row : rows) jobIds.push_back(row.jobId);
    const auto items = work_.database->jobItemsForJobs(jobIds);
    const auto sheet = orderSheetFromJobs(orderId, rows, items, settings_->orderSheetPrintCustomerDetails());
    return outputOrderSheet(sheet, plu);
}

bool OrderSheetService::outputOrderSheet(const OrderSheet& sheet, const std::string& plu) {
    // Read before the slow work, so that stoppedSince can be asked about stops that came during
    // rendering or saving.
    const auto stops = stops_.load();
    const auto& log = remotePrint_->log();
    const auto leftAtStop = [&] {
        log.info("ORDER SHEET: order " + sheet.orderId + " left at stop");
        return false;
    };
    const auto base = WorkFolders::resolve(*settings_, work_.bookmarks.get()).base;
    const auto size = OrderSheetRenderer::pageSize(base, plu).value_or(OrderSheetRenderer::kFallbackSize);
    const auto imagesFolder = remotePrint_->folders().images;
    const auto jpeg = OrderSheetRenderer::render(sheet, size.width, size.height, imagesFolder);
    if (!jpeg) {
        log.error("ORDER SHEET: render failed for order " + sheet.orderId);
        return false;
    }
    if (stoppedSince(stops)) return leftAtStop();

    if (settings_->orderSheetOutput() == "cups") {
        if (!printOrderSheetImage(*jpeg, settings_->orderSheetPrinterName())) {
            log.error("ORDER SHEET: CUPS print failed for order " + sheet.orderId);
            return false;
        }
        log.info("ORDER SHEET: printed order " + sheet.orderId + " to CUPS (" + sizeText(size) + ")");
        return true;
    }

    try {
        const std::string relative = saveOrderSheetImage(*jpeg, sheet.orderId);
        const auto folders = remotePrint_->folders();
        // The image is on disk by now but no job names it yet, so a stop here deletes it rather
        // than leaving it behind. A failed removal is ignored.
        if (stoppedSince(stops)) {
            std::error_code ignored;
            fs::remove(folders.images / relative, ignored);
            return leftAtStop();
        }
        std::error_code error;
        fs::create_directories(folders.fulfillment, error);
        if (error) throw fileError("Cannot create folder", folders.fulfillment, error);
        RemotePrintItem item;
        // The offset keeps the number at six digits: a draw of 0 gives SHEET100000, and 899999
        // gives SHEET999999.
        item.printId = "SHEET" + std::to_string(100000 + randomBelow(900000));
        item.code = sheet.orderId;
        item.localFileLocation = relative;
        item.imagePath = relative;
        item.pluCode = plu;
        // Comes last because the job refers to the image by its relative path, so the image and
        // the fulfillment folder have to exist first.
        remotePrint_->writeJobInPlace(item, relative, folders.fulfillment, folders.images);
    } catch (const std::exception& failure) {
        log.error("ORDER SHEET: failed to drop sheet for order " + sheet.orderId + ": " + failure.what());
        return false;
    }
    log.info("ORDER SHEET: created for order " + sheet.orderId + " (" + sizeText(size) + ", PLU " + plu + ")");
    return true;
}

// Returns the path relative to the images folder, which is the form the job and the removal at a
// stop both use. Failures are thrown and end in the catch of outputOrderSheet.
std::string OrderSheetService::saveOrderSheetImage(const std::string& jpeg, const std::string& orderId) {
    const auto imagesFolder = remotePrint_->folders().images;
    const std::string dated = remotePrint_->dateFolderName(work_.clock->now());
    const fs::path folder = imagesFolder / dated / kSheetFolder;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) throw fileError("Cannot create folder", folder, error);
    // Room for four hexadecimal digits and the terminating zero; FFFF is the widest value below
    // 65536. The random suffix makes a name clash unlikely when an order gets a second sheet.
    char suffix[5];
    std::snprintf(suffix, sizeof suffix, "%04X", randomBelow(65536));
    const std::string name = "ORDERSHEET_" + safeSheetId(orderId) + "_" + suffix + ".jpg";
    if (const auto failure = writeFileAtomically(folder / name, jpeg)) throw JobError(*failure);
    return dated + "/" + kSheetFolder + "/" + name;
}

// Nothing is submitted when there is no print system or the JPEG does not decode completely. True
// means that the submission did not throw, not that paper came out.
bool OrderSheetService::printOrderSheetImage(const std::string& jpeg, const std::string& printerName) {
    if (!printing_ || !decodes(jpeg)) return false;
    bool printed = false;
    try {
        const auto printers = printing_->printerNames();
        // A name that names no printer prints on the default one, as an empty name does.
        const bool known = std::find(printers.begin(), printers.end(), printerName) != printers.end();
        // Declared inside the try block so that the file outlives the submitFile call and a
        // failure to write it is caught below.
        const ScratchFile file(jpeg, ".jpg");
        printing_->submitFile(known ? printerName : "", file.path(), "Order sheet",
                              {{"fit-to-page", "true"}, {"print-scaling", "fit"}});
        printed = true;
    } catch (const PrintError&) {
        printed = false;
    } catch (const std::system_error&) {  // the file to print could not be written
        printed = false;
    }
    logInfo("ORDER SHEET: printed to CUPS printer '" + (printerName.empty() ? std::string("system default") : printerName) +
            "'");
    return printed;
}

}  // namespace mevo
