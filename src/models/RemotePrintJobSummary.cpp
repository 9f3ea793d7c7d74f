#include "models/RemotePrintJobSummary.h"

namespace mevo {

RemotePrintJobSummary RemotePrintJobSummary::printingFrom(const RemotePrintJob& job) {
    return {job.orderId, job.account, job.location, job.routes(), static_cast<std::int64_t>(job.items.size()),
            Outcome::printing()};
}

std::optional<std::string> RemotePrintJobSummary::accountLocationLine() const {
    std::string line;
    for (const auto* part : {&account, &location}) {
        if (!*part || (*part)->empty()) continue;
        if (!line.empty()) line += " \u00b7 ";
        line += **part;
    }
    if (line.empty()) return std::nullopt;
    return line;
}

}  // namespace mevo
