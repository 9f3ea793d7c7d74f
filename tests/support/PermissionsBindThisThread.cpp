/*
 * Takes two capabilities out of the calling thread's effective set with capget and capset, and
 * puts the saved set back on destruction. Destroy the object on the thread that made it, since
 * both calls act on the current thread.
 */
#include "support/PermissionsBindThisThread.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace mevo::testing {
namespace {

// Capability numbers 1 and 2 give the mask 6, so only the first 32-bit word of the set matters.
constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// The raw calls: thread 0 is the calling thread.
bool readCapabilities(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool writeCapabilities(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

PermissionsBindThisThread::PermissionsBindThisThread() {
    __user_cap_data_struct data[2]{};
    if (!readCapabilities(data)) return;
    effective_ = data[0].effective;
    if ((data[0].effective & kOverrides) == 0) {
        ok_ = true;  // nothing to drop: permissions bind already
        return;
    }
    data[0].effective &= ~kOverrides;
    ok_ = restore_ = writeCapabilities(data);
}

PermissionsBindThisThread::~PermissionsBindThisThread() {
    if (!restore_) return;
    // Read afresh so that only the effective word changes and the other sets stay as they are now.
    __user_cap_data_struct data[2]{};
    if (!readCapabilities(data)) return;
    data[0].effective = effective_;
    writeCapabilities(data);
}

}  // namespace mevo::testing
