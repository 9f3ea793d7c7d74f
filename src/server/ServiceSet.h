#pragma once

#include <memory>

namespace mevo {

class AppSettings;
class AppState;
class BackgroundExecutor;
class BookmarkService;
class CatalogService;
class ContactUploadService;
class CredentialManager;
class DatabaseService;
class DisplayProvider;
class EntitlementService;
class FolderSyncCoordinator;
class ImageService;
class JobIntake;
class JobService;
class KioskCommandCenter;
class LinkOpener;
class MainLoop;
class MediaLibraryService;
class NetworkShareService;
class OrderSheetService;
class PairingCenter;
class PaymentCenter;
class PaymentProviders;
class PhotoFileGuards;
class PhotoFindingForwarder;
class PrintSystem;
class ReceiptService;
class RegistrationBridge;
class RemotePrintService;
class SecretStore;
class ThemeService;
namespace http {
class HttpClient;
}  // namespace http

// The one list of the process's services and centres. The composition root fills it once
// at start; the kiosk routes, the application controller and the desktop views take it.
// A new service is one member here (forward-declared above) and one construction helper
// called from AppController::createServices(). A set never changes once filled: a folder
// change fills a new one for the new server.
struct ServiceSet {
    // The one outbound HTTP client, made first and shut down first: every service that calls
    // an outside service sends through it.
    std::shared_ptr<http::HttpClient> httpClient;

    // Settings, read afresh on every use and never cached by a caller.
    std::shared_ptr<AppSettings> settings;
    std::shared_ptr<SecretStore> secrets;
    // Folders granted by staff.
    std::shared_ptr<BookmarkService> bookmarks;

    // Application state: it belongs to the main loop, so other threads read it only through
    // MainLoop::call and post their changes with MainLoop::post.
    std::shared_ptr<AppState> appState;
    // The program's main loop; it outlives every service, so it is not owned here.
    MainLoop* mainLoop = nullptr;
    // Where work starts that no reply waits for (uploads, forwards, charges).
    std::shared_ptr<BackgroundExecutor> background;
    // The machine's printers, shared by receipts and order sheets.
    std::shared_ptr<PrintSystem> printSystem;

    // Services. `database` is null when kiosk.db could not be opened and `themes` when there
    // is no theme service: routes answer through requireDatabase / requireThemes.
    std::shared_ptr<CatalogService> catalog;
    // One guard per photo file, shared by the image service and the job writer.
    std::shared_ptr<PhotoFileGuards> photoGuards;
    std::shared_ptr<ImageService> images;
    std::shared_ptr<JobService> jobs;
    std::shared_ptr<JobIntake> intake;
    std::shared_ptr<RemotePrintService> remotePrint;
    // Order sheets of web orders, on a thread of their own; the remote print service hands
    // them each processed order.
    std::shared_ptr<OrderSheetService> orderSheets;
    // Kiosk checkout receipts, printed through `printSystem`.
    std::shared_ptr<ReceiptService> receipts;
    std::shared_ptr<DatabaseService> database;
    std::shared_ptr<ThemeService> themes;
    // Reusable screen artwork under the kiosk folder, apart from any theme.
    std::shared_ptr<MediaLibraryService> mediaLibrary;
    // The venue's registration server, with workers of its own for the lookups that wait on it.
    std::shared_ptr<RegistrationBridge> registration;
    // The venue's credential sets: main loop only. Cloud links read the active set through
    // storedActiveSet instead of holding it.
    std::shared_ptr<CredentialManager> credentials;
    // Folder sync from the capture computer's share: made here, started by the controller.
    std::shared_ptr<NetworkShareService> shares;
    std::shared_ptr<FolderSyncCoordinator> folderSync;
    // Hands links, files and folders to the desktop's programs: payment hand-offs and views.
    std::shared_ptr<LinkOpener> linkOpener;
    // The machine's screens as the desktop app last saw them (empty headless).
    std::shared_ptr<DisplayProvider> displays;
    // Cloud links, each on workers of its own. `contactUploads` is null without a database.
    std::shared_ptr<ContactUploadService> contactUploads;
    std::shared_ptr<PhotoFindingForwarder> photoFinding;
    std::shared_ptr<EntitlementService> entitlements;

    // Process-wide centres: they outlive server restarts.
    std::shared_ptr<KioskCommandCenter> commandCenter;
    std::shared_ptr<PairingCenter> pairing;
    std::shared_ptr<PaymentCenter> payments;
    // Where a payment goes once recorded: the payment application or the point-of-sale service.
    std::shared_ptr<PaymentProviders> paymentProviders;
};

}  // namespace mevo
