/*
 * Builds the summary of an order being printed and the texts shown for it.
 */
#include "models/RemotePrintJobSummary.h"

#include "models/RemoteDestination.h"

namespace mevo {

RemotePrintJobSummary RemotePrintJobSummary::printingFrom(const RemotePrintJob& job) {
    // The values fill the members by position, so their order must follow the struct's.
    return {job.orderId, job.account, job.location, job.routes(), static_cast<std::int64_t>(job.items.size()),
            Outcome::printing()};
}

std::string_view RemotePrintJobSummary::Outcome::word() const {
    switch (kind_) {
    case Kind::failed: return "Failed";
    case Kind::printing: return "Printing";
    case Kind::printed: return "Printed";
    }
    return "Failed";
}

std::optional<std::string> RemotePrintJobSummary::accountLocationLine() const {
    // The namespace is needed: the plain name would find this member, which takes no arguments.
    return mevo::accountLocationLine(account, location);
}

}  // namespace mevo
