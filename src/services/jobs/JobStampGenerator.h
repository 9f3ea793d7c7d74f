#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/Clock.h"

namespace mevo {

// Makes the time stamps that name job folders and orders ("yyyy-MM-dd_HH-mm-ss.SSS", local
// time). Each stamp is a millisecond later than the one before, whatever the clock says, so
// two jobs started in the same millisecond (or after the clock stepped back) never share a
// folder or an id. Kiosk jobs, orders and remote jobs draw from the one shared generator.
class JobStampGenerator {
public:
    explicit JobStampGenerator(std::shared_ptr<const Clock> clock);

    static JobStampGenerator& shared();

    std::string nextStamp();
    // "ORD-" and a fresh stamp.
    std::string nextOrderId();

private:
    std::shared_ptr<const Clock> clock_;
    std::mutex mutex_;
    std::int64_t lastMilliseconds_;
};

}  // namespace mevo
