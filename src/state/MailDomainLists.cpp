#include "state/MailDomainLists.h"

namespace mevo {
namespace {

// Deployment content the kiosks show. Each list: the nine large international providers
// (the same in every region) with the region's three national providers among them, written
// as the kiosk key inserts them.
const std::vector<std::string> kUnitedStates = {
    "@gmail.com",   "@yahoo.com", "@outlook.com", "@hotmail.com", "@icloud.com",     "@comcast.net",
    "@att.net",     "@verizon.net", "@aol.com",   "@live.com",    "@msn.com",        "@protonmail.com",
};

const std::vector<std::string> kUnitedKingdom = {
    "@gmail.com",   "@yahoo.com", "@outlook.com", "@hotmail.com", "@icloud.com",      "@btinternet.com",
    "@sky.com",     "@virginmedia.com", "@aol.com", "@live.com",  "@msn.com",         "@protonmail.com",
};

const std::vector<std::string> kAustralia = {
    "@gmail.com",   "@yahoo.com", "@outlook.com", "@hotmail.com", "@icloud.com",      "@bigpond.com",
    "@optusnet.com.au", "@iinet.net.au", "@aol.com", "@live.com", "@msn.com",         "@protonmail.com",
};

}  // namespace

const std::vector<std::string>& mailDomainList(std::string_view region) {
    if (region == "au") return kAustralia;
    if (region == "uk") return kUnitedKingdom;
    return kUnitedStates;
}

}  // namespace mevo
