/*
 * Stateless stubs: two calls do nothing, the third returns a constant.
 */
#include "services/housekeeping/LocalNetworkPrompt.h"

namespace mevo::local_network {

void trigger() {}

Status status() { return Status::granted; }

void openSystemSettings() {}

}  // namespace mevo::local_network
