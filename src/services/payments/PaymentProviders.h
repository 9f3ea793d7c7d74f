#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "models/PaymentRecords.h"
#include "models/PaymentSession.h"

namespace mevo {

class AppSettings;
class PaymentCenter;
class TillwaveBridge;
class VendrelHandoff;

// Where a card payment goes once its session exists: the payment application, the
// point-of-sale service (setting paymentProvider exactly "tillwave") or, in simulated mode,
// the operator. Any thread.
class PaymentProviders {
public:
    PaymentProviders(std::shared_ptr<PaymentCenter> payments, std::shared_ptr<AppSettings> settings,
                     std::shared_ptr<VendrelHandoff> vendrel, std::shared_ptr<TillwaveBridge> tillwave);

    struct Started {
        enum class Kind { handedOver, notRecorded, vendrelUnavailable, tillwaveNotConfigured };
        Kind kind = Kind::handedOver;
        std::optional<PaymentSession> session;  // none with notRecorded
    };
    // Records the session and hands it over; a session that could not be recorded is never
    // asked of a provider. A provider that cannot take it leaves the session "error".
    Started start(const PaymentStartRequest& request, std::int64_t amountCents, std::int64_t taxCents,
                  const std::string& currency);
    // The kiosk's cancel, passed on; the session itself is not changed here.
    void cancel(const std::string& ref);
    // Once at launch: asks the provider in force about payments still pending.
    void recoverAtLaunch();

    VendrelHandoff& vendrel() { return *vendrel_; }
    TillwaveBridge& tillwave() { return *tillwave_; }

private:
    bool usesTillwave() const;

    const std::shared_ptr<PaymentCenter> payments_;
    const std::shared_ptr<AppSettings> settings_;
    const std::shared_ptr<VendrelHandoff> vendrel_;
    const std::shared_ptr<TillwaveBridge> tillwave_;
};

}  // namespace mevo
