#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "models/PaymentSession.h"

namespace mevo {

class AppSettings;
class LinkOpener;
class PaymentCenter;
class SecretStore;

// Card payments through the payment application on this machine. The two share no socket:
// the server opens "zema-vendrel" links (charge, cancel, status probe) and the application
// answers with "kiosk-mevo" links, which reach handleVendrelCallback. Both sides carry one
// shared token; the token is never written to a log line. Any thread.
class VendrelHandoff {
public:
    static constexpr const char* kNotInstalledMessage = "Zema Vendrel is not installed on this Mac";

    VendrelHandoff(std::shared_ptr<PaymentCenter> payments, std::shared_ptr<SecretStore> secrets,
                   std::shared_ptr<AppSettings> settings, std::shared_ptr<LinkOpener> opener);

    // The shared token, made and stored on first need. One that cannot be stored is kept in
    // memory (ERROR once), so the callbacks carrying it are still accepted, and each later
    // call tries again to store that same token.
    std::string ensureVendrelToken();

    // False when the opener could not start. A charge whose link the desktop later fails to
    // open is settled "error", so the guest is not left waiting for the expiry.
    bool openVendrelCharge(const PaymentSession& session);
    bool cancelVendrelCharge(const std::string& ref);
    // Sends a status probe for every pending payment (payments enabled only).
    void recoverVendrelCharges();
    // Checks and applies one answer; every refusal is one ERROR line and changes nothing.
    // Whether the payment centre settled the session with it.
    bool handleVendrelCallback(const std::string& link);

private:
    enum class OnFailure { logOnly, settleAsError };
    bool sendVendrelAction(const std::string& ref, const std::string& action, const std::string& tag);
    bool vendrelOpenURL(const std::string& link, const std::string& label, const std::string& ref, OnFailure onFailure);

    const std::shared_ptr<PaymentCenter> payments_;
    const std::shared_ptr<SecretStore> secrets_;
    const std::shared_ptr<AppSettings> settings_;
    const std::shared_ptr<LinkOpener> opener_;
    std::mutex tokenMutex_;
    std::optional<std::string> unsavedToken_;  // guarded by tokenMutex_
};

}  // namespace mevo
